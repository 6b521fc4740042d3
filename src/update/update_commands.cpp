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
#include "platform/posix/write_all.hpp"
#include "regular_file.hpp"
#include "sealed_installer.hpp"
#include "update_folder.hpp"
#include "verify_installer.hpp"

namespace pelko {
namespace {

constexpr const char* kNoDownload = "no download in progress";
constexpr const char* kClosed = "the download is closed: an installer has been started";
// A detached signature is a few hundred bytes; this leaves room for many.
constexpr std::uint64_t kMaxSignatureBytes = 1024 * 1024;

using Fd = platform::posix::UniqueFd;

std::shared_ptr<DownloadSlot> slot_of(const webshell::Invoke& call) {
  auto slot = call.app().state<DownloadSlot>();
  if (!slot) call.reject(call.command() + ": the download state is not registered");
  return slot;
}

std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

webshell::Error signature_refused(const std::string& why) {
  return webshell::Error{"installer signature check failed: " + why};
}

// The downloaded file of `download`, open for reading, when it holds
// exactly the bytes that were counted; its size from the descriptor, so it
// is the size of the file that is then read.
webshell::Result<Fd> open_complete(const Download& download) {
  auto file = open_regular_file(download.path, O_RDONLY);
  struct stat info {};
  if (!file || ::fstat(file->get(), &info) != 0 || info.st_size <= 0 ||
      static_cast<std::uint64_t>(info.st_size) != download.received)
    return webshell::Error{"incomplete download"};
  if (download.total != 0 && download.total != download.received) return webshell::Error{"size mismatch"};
  return file;
}

webshell::Result<std::string> read_signature(const Download& download) {
  if (download.received > kMaxSignatureBytes) return signature_refused("the signature is too large");
  auto file = open_complete(download);
  if (!file) return signature_refused("the signature's upload is incomplete");
  std::string bytes(download.received, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(file->get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return signature_refused("the signature cannot be read");
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

struct InstallerAndSignature {
  Download installer;
  std::optional<Download> signature;
};

// Which of the last two downloads is the installer, and whether the other is
// its signature: the page may send either first.
webshell::Result<InstallerAndSignature> installer_and_signature(const Download& current,
                                                                const std::optional<Download>& previous) {
  const std::string name = file_name(current.path);
  const bool has_previous = previous.has_value();
  if (installer_kind(name)) {
    if (has_previous && is_signature_of(file_name(previous->path), name))
      return InstallerAndSignature{current, previous};
    return InstallerAndSignature{current, std::nullopt};
  }
  if (has_previous && is_signature_of(name, file_name(previous->path)))
    return InstallerAndSignature{*previous, current};
  return signature_refused(
      "the current download is a signature, and its installer is not the download before it");
}

}  // namespace

webshell::Result<std::string> pelko_update_begin(DownloadSlot& slot, std::string_view filename,
                                                 std::optional<std::uint64_t> total) {
  auto name = sanitize_installer_name(filename);
  if (!name) return webshell::Error{name.error()};
  if (!installer_kind(*name) && !is_installer_signature_name(*name))
    return webshell::Error{"unsupported installer kind"};
  {
    std::lock_guard lock(slot.lock);
    if (slot.closed) return webshell::Error{kClosed};
  }
  auto folder = prepare_update_folder();
  if (!folder) return webshell::Error{folder.error()};
  const std::string path = *folder + "/" + *name;
  auto file = open_regular_file(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!file) return webshell::Error{file.error()};
  if (const int error = file->close()) return webshell::Error{os_error_text(error)};
  {
    std::lock_guard lock(slot.lock);
    if (slot.current && slot.current->path != path) slot.previous = std::move(slot.current);
    slot.current = Download{path, total.value_or(0), 0};
  }
  return path;
}

webshell::Result<UpdateProgress> append_update_chunk(DownloadSlot& slot, std::string_view data) {
  if (data.size() > kMaxUpdateChunkText)
    return webshell::Error{"chunk too large: at most " + std::to_string(kMaxUpdateChunkText) +
                           " characters of base64 text per chunk"};
  auto bytes = decode_update_chunk(data);
  if (!bytes) return webshell::Error{bytes.error()};
  UpdateProgress progress;
  {
    std::lock_guard lock(slot.lock);
    if (slot.closed) return webshell::Error{kClosed};
    if (!slot.current) return webshell::Error{kNoDownload};
    Download& download = *slot.current;
    auto file = open_regular_file(download.path, O_WRONLY | O_APPEND);
    if (!file) return webshell::Error{file.error()};
    if (const int error = platform::posix::write_all(file->get(), *bytes))
      return webshell::Error{os_error_text(error)};
    // A failed close may mean the bytes never reached the disk: the count
    // stays, and the install then finds the size it does not expect.
    if (const int error = file->close()) return webshell::Error{os_error_text(error)};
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
  Download current;
  std::optional<Download> previous;
  {
    std::lock_guard lock(slot.lock);
    if (!slot.current) return webshell::Error{kNoDownload};
    current = *slot.current;
    previous = slot.previous;
  }
  auto pair = installer_and_signature(current, previous);
  if (!pair) return webshell::Error{pair.error()};
  const Download& installer = pair->installer;
  auto downloaded = open_complete(installer);
  if (!downloaded) return webshell::Error{downloaded.error()};
  if (!pair->signature)
    return signature_refused("no signature of the installer was uploaded (" + file_name(installer.path) +
                             ".sig)");
  auto signature = read_signature(*pair->signature);
  if (!signature) return webshell::Error{signature.error()};

  // What is checked and started is a sealed copy, never the downloaded file
  // itself: see SealedInstaller for why nothing can change it afterwards.
  const std::string name = file_name(installer.path);
  const std::string folder = installer.path.substr(0, installer.path.size() - name.size() - 1);
  auto sealed =
      SealedInstaller::copy(downloaded->get(), folder, name, installer_kind(name) == InstallerKind::appimage);
  if (!sealed) return webshell::Error{"cannot copy the installer for its check: " + sealed.error()};
  struct stat info {};
  if (::fstat(sealed->fd(), &info) != 0 || static_cast<std::uint64_t>(info.st_size) != installer.received)
    return webshell::Error{"incomplete download"};
  if (auto verified = verify_installer_signature(sealed->fd(), *signature, signer); !verified)
    return webshell::Error{verified.error()};
  if (auto started = start_installer(sealed->path()); !started) return webshell::Error{started.error()};
  sealed->keep();
  // The downloads stay as they were checked, so that a second install within
  // the last moments of the shell starts the same bytes again.
  {
    std::lock_guard lock(slot.lock);
    slot.closed = true;
  }
  return installer.path;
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
  // Read in place: a chunk is megabytes of text, and a copy would only add
  // to what one call holds.
  const webshell::Json& payload = call.payload();
  const auto data = payload.is_object() ? payload.find("data") : payload.end();
  if (data == payload.end() || !data->is_string()) return call.reject(call.args().text("data").error());
  const auto slot = slot_of(call);
  if (!slot) return;
  const auto received = pelko_update_chunk(call.app(), *slot, data->get_ref<const std::string&>());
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
