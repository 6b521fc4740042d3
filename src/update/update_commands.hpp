// The self-update commands: the page announces an installer, sends it in
// base64 chunks, and has it started once it is complete and verified.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "download_slot.hpp"
#include "installer_signer.hpp"
#include "update_progress.hpp"
#include "webshell/app.hpp"

namespace pelko {

// The most base64 text one chunk may carry: a page sends an installer in
// pieces of about a mebibyte, and a bound keeps what one call holds small.
inline constexpr std::size_t kMaxUpdateChunkText = 8 * 1024 * 1024;

// Creates (or truncates) the file for `filename` in the update folder and
// makes it the current download. Resolves with its path.
webshell::Result<std::string> pelko_update_begin(DownloadSlot& slot, std::string_view filename,
                                                 std::optional<std::uint64_t> total);

// Decodes `data` and appends it to the current download; the new count and
// the progress the page is told of.
webshell::Result<UpdateProgress> append_update_chunk(DownloadSlot& slot, std::string_view data);

// append_update_chunk, then the progress event. Resolves with `received`.
webshell::Result<std::uint64_t> pelko_update_chunk(const webshell::App& app, DownloadSlot& slot,
                                                   std::string_view data);

// Checks that the current download is complete and signed by `signer`, then
// starts it. Its path, or why nothing was started.
webshell::Result<std::string> start_verified_installer(DownloadSlot& slot, const InstallerSigner& signer);

// start_verified_installer with this process's signer, then the thread that
// ends the shell.
webshell::Result<std::string> pelko_update_install(const webshell::App& app, DownloadSlot& slot);

// The dispatcher's rows: read the arguments and reply.
void update_begin_command(const webshell::Invoke& call);
void update_chunk_command(const webshell::Invoke& call);
void update_install_command(const webshell::Invoke& call);

}  // namespace pelko
