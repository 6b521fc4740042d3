// A private, empty home folder for the gpg engine, removed with its contents
// when the owner goes.
#pragma once

#include <optional>
#include <string>

namespace platform::openpgp::detail {

class GpgHome {
 public:
  // A fresh owner-only folder under the temporary folder, or none (with
  // `error` set) when it cannot be made.
  static std::optional<GpgHome> create(std::string& error);
  GpgHome(GpgHome&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  GpgHome& operator=(GpgHome&&) = delete;
  GpgHome(const GpgHome&) = delete;
  ~GpgHome();
  const std::string& path() const { return path_; }

 private:
  explicit GpgHome(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace platform::openpgp::detail
