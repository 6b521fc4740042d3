#include <gio/gio.h>

#include <memory>

#include "argv.hpp"
#include "platform/process/process.hpp"

namespace platform::process {
namespace {

// The whole of what a stream carried, NUL bytes included.
std::string bytes_text(GBytes* bytes) {
  if (bytes == nullptr) return {};
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  return data == nullptr ? std::string() : std::string(data, size);
}

}  // namespace

std::optional<CapturedOutput> run_and_capture(const std::string& program,
                                              const std::vector<std::string>& arguments) {
  detail::Argv argv(program, arguments);
  GError* error = nullptr;
  // Standard input is the null device unless asked otherwise; the program
  // is looked up on PATH.
  std::unique_ptr<GSubprocess, decltype(&g_object_unref)> child(
      g_subprocess_newv(
          argv.data(),
          static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDOUT_PIPE | G_SUBPROCESS_FLAGS_STDERR_PIPE),
          &error),
      g_object_unref);
  if (!child) {
    g_clear_error(&error);
    return std::nullopt;
  }
  GBytes* out = nullptr;
  GBytes* err = nullptr;
  // Both pipes are read together, so a child that fills one of them while
  // the other is still open cannot stall; the output comes as bytes with
  // their length, not as texts that end at the first NUL.
  const gboolean read = g_subprocess_communicate(child.get(), nullptr, nullptr, &out, &err, &error);
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> out_owner(out, g_bytes_unref);
  std::unique_ptr<GBytes, decltype(&g_bytes_unref)> err_owner(err, g_bytes_unref);
  if (!read) {
    g_clear_error(&error);
    g_subprocess_force_exit(child.get());
    g_subprocess_wait(child.get(), nullptr, nullptr);
    return std::nullopt;
  }
  CapturedOutput result;
  result.standard_output = bytes_text(out);
  result.standard_error = bytes_text(err);
  result.exit_code = g_subprocess_get_if_exited(child.get()) ? g_subprocess_get_exit_status(child.get()) : -1;
  return result;
}

}  // namespace platform::process
