#include "update_commands.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "decode_update_chunk.hpp"
#include "fatal.hpp"
#include "installer_name.hpp"
#include "installer_start.hpp"
#include "platform/posix/unique_fd.hpp"
#include "update_folder.hpp"
#include "verify_installer.hpp"

namespace pelko {
namespace {

constexpr const char* kNoDownload = "no download in progress";

using Fd = platform::posix::UniqueFd;

// Writes everything, retrying short writes; the error number or 0.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::shared_ptr<DownloadSlot> slot_of(const webshell::Invoke& call) {
  auto slot = call.app().state<DownloadSlot>();
  if (!slot) call.reject(call.command() + ": the download state is not registered");
  return slot;
}

}  // namespace

webshell::Result<std::string> pelko_update_begin(DownloadSlot& slot, std::string_view filename,
                                                 std::optional<std::uint64_t> total) {
  auto name = sanitize_installer_name(filename);
  if (!name) return webshell::Error{name.error()};
  if (!installer_kind(*name) && !is_installer_signature_name(*name))
    return webshell::Error{"unsupported installer kind"};
  auto folder = prepare_update_folder();
  if (!folder) return webshell::Error{folder.error()};
  const std::string path = *folder + "/" + *name;
  // Owner-only, and never through a link that someone left in its place.
  Fd file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) return webshell::Error{os_error_text(errno)};
  if (const int error = file.close()) return webshell::Error{os_error_text(error)};
  {
    std::lock_guard lock(slot.lock);
    slot.current = Download{path, total.value_or(0), 0};
  }
  return path;
}

webshell::Result<UpdateProgress> append_update_chunk(DownloadSlot& slot, std::string_view data) {
  auto bytes = decode_update_chunk(data);
  if (!bytes) return webshell::Error{bytes.error()};
  UpdateProgress progress;
  {
    std::lock_guard lock(slot.lock);
    if (!slot.current) return webshell::Error{kNoDownload};
    Download& download = *slot.current;
    Fd file(::open(download.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return webshell::Error{os_error_text(errno)};
    if (const int error = write_all(file.get(), *bytes)) return webshell::Error{os_error_text(error)};
    // A failed close may mean the bytes never reached the disk: the count
    // stays, and the install then finds the size it does not expect.
    if (const int error = file.close()) return webshell::Error{os_error_text(error)};
    download.received += bytes->size();
    progress.received = download.received;
    progress.total = download.total;
  }
  progress.percent = update_percent(progress.received, progress.total);
  return progress;
}

webshell::Result<std::uint64_t> pelko_update_chunk(const webshell::App& app, DownloadSlot& slot,
                                                   std::string_view data) {
  auto progress = append_update_chunk(slot, data);
  if (!progress) return webshell::Error{progress.error()};
  (void)emit_update_progress(app, *progress);  // the page may miss one event; the count still stands
  return progress->received;
}

webshell::Result<std::string> start_verified_installer(DownloadSlot& slot, const InstallerSigner& signer) {
  Download download;
  {
    std::lock_guard lock(slot.lock);
    if (!slot.current) return webshell::Error{kNoDownload};
    download = *slot.current;
  }
  struct stat info {};
  if (::stat(download.path.c_str(), &info) != 0 || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) != download.received)
    return webshell::Error{"incomplete download"};
  if (download.total != 0 && download.total != download.received) return webshell::Error{"size mismatch"};
  const std::string name = download.path.substr(download.path.find_last_of('/') + 1);
  if (is_installer_signature_name(name))
    return webshell::Error{"installer signature check failed: the current download is a signature"};
  if (auto verified = verify_installer_signature(download.path, signer); !verified)
    return webshell::Error{verified.error()};
  if (auto started = start_installer(download.path); !started) return webshell::Error{started.error()};
  return download.path;
}

webshell::Result<std::string> pelko_update_install(const webshell::App& app, DownloadSlot& slot) {
  auto path = start_verified_installer(slot, installer_signer());
  if (!path) return path;
  try {
    std::thread(exit_after_installer_start, app).detach();
  } catch (const std::system_error&) {
    fatal("cannot start the thread that ends the shell after the installer");
  }
  return path;
}

void update_begin_command(const webshell::Invoke& call) {
  const auto args = call.args();
  const auto filename = args.text("filename");
  if (!filename) return call.reject(filename.error());
  const auto total = args.opt_whole("total");
  if (!total) return call.reject(total.error());
  const auto slot = slot_of(call);
  if (!slot) return;
  const auto path = pelko_update_begin(*slot, *filename, *total);
  if (!path) return call.reject(path.error());
  call.resolve(*path);
}

void update_chunk_command(const webshell::Invoke& call) {
  const auto data = call.args().text("data");
  if (!data) return call.reject(data.error());
  const auto slot = slot_of(call);
  if (!slot) return;
  const auto received = pelko_update_chunk(call.app(), *slot, *data);
  if (!received) return call.reject(received.error());
  call.resolve(*received);
}

void update_install_command(const webshell::Invoke& call) {
  const auto slot = slot_of(call);
  if (!slot) return;
  const auto path = pelko_update_install(call.app(), *slot);
  if (!path) return call.reject(path.error());
  call.resolve(*path);
}

}  // namespace pelko
