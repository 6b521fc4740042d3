// What the sign-in tests share: standard error caught in a file, a fresh
// sign-in folder, the HTTPS test service as the shell's sign-in client sees
// it, and the shared credential-store entry reset around each test.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "signin/signin_http_settings.hpp"
#include "signin/vault.hpp"
#include "support/env.hpp"
#include "support/temp_dir.hpp"
#include "support/test_service.hpp"

namespace pelko::testing {

// Points standard error at a file until it ends; lines() reads what came.
class CapturedStderr {
 public:
  CapturedStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int fd = ::open(path().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
  }
  ~CapturedStderr() { restore(); }
  CapturedStderr(const CapturedStderr&) = delete;
  CapturedStderr& operator=(const CapturedStderr&) = delete;

  std::string text() {
    std::fflush(stderr);
    std::ifstream in(path(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }
  // The sign-in log lines only (sanitizer or library noise is left out).
  std::vector<std::string> signin_lines() {
    std::vector<std::string> lines;
    std::istringstream in(text());
    for (std::string line; std::getline(in, line);)
      if (line.starts_with("[pelko-signin] ")) lines.push_back(line);
    return lines;
  }

 private:
  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }
  std::filesystem::path path() const { return dir_.path() / "stderr"; }
  signin::testing::TempDir dir_;
  int saved_ = -1;
};

inline signin::testing::TestService& service() {
  static auto* s = new signin::testing::TestService();
  return *s;
}

// The shell's own settings route the sign-in client to the test service
// through a four-part connect-to entry, as the test driver passes it.
inline void route_signin_client_to_service() {
  set_signin_http_options(service().ca_file().string(),
                          "app.pelko.ir:443:127.0.0.1:" + std::to_string(service().port()));
}

inline std::string stored_record_text() {
  const auto entry = signin::shared_vault_entry();
  const auto lookup = entry.store->lookup(entry.service, entry.user);
  return lookup.kind == platform::secret_store::Lookup::Kind::found ? lookup.text : std::string();
}

}  // namespace pelko::testing
