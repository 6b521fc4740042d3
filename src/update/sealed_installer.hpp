// The copy of an installer that is checked and started. The page writes the
// download under a name it chooses, so the file it wrote cannot be the one
// that is started: the page (or anything else that writes that name) could
// change it between the check and the moment the started program, or the
// package handler that xdg-open calls, reads it.
#pragma once

#include <string>

#include "platform/posix/unique_fd.hpp"
#include "webshell/result.hpp"

namespace pelko {

class SealedInstaller {
 public:
  // Copies the regular file open as `source` to "<folder>/.started-XXXXXX/<name>",
  // a new folder with a name nobody can guess or make first. The copy is
  // read-only (read and execute for an AppImage, which is started as
  // itself) and is read back through a descriptor opened after the copy was
  // finished. No page command can write it: installer names never hold a
  // "/" and never begin with ".", so no name that begin or chunk opens
  // reaches into that folder.
  static webshell::Result<SealedInstaller> copy(int source, const std::string& folder,
                                                const std::string& name, bool executable);
  SealedInstaller(SealedInstaller&& other) noexcept;
  SealedInstaller& operator=(SealedInstaller&&) = delete;
  SealedInstaller(const SealedInstaller&) = delete;
  ~SealedInstaller();

  const std::string& path() const { return path_; }
  int fd() const { return file_.get(); }  // read-only, at the start of the copy
  // Keeps the copy on disk: its program has been started and reads it.
  void keep() { folder_.clear(); }

 private:
  SealedInstaller(std::string folder, std::string path, platform::posix::UniqueFd file)
      : folder_(std::move(folder)), path_(std::move(path)), file_(std::move(file)) {}
  std::string folder_;  // removed with the copy unless kept
  std::string path_;
  platform::posix::UniqueFd file_;
};

}  // namespace pelko
