// What the shell's end-to-end tests share: in-memory assets, an authority
// that records every request, and an application context to build from.
#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "webshell/app.hpp"

namespace webshell::e2e {

class MemoryAssets final : public AssetProvider {
 public:
  explicit MemoryAssets(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view path) const override {
    const auto it = files_.find(std::string(path));
    if (it == files_.end()) return std::nullopt;
    return std::vector<std::uint8_t>(it->second.begin(), it->second.end());
  }
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list() const override { return {}; }
  std::vector<CspHash> csp_hashes(std::string_view) const override { return {}; }

 private:
  std::map<std::string, std::string> files_;
};

struct RecordedRequest {
  std::string command, window_label, webview_label, url;
  bool local = false;
};

// Allows every command except the ones it is told to refuse, and keeps
// every request it was asked about.
class RecordingAuthority final : public AccessAuthority {
 public:
  explicit RecordingAuthority(std::set<std::string> refused) : refused_(std::move(refused)) {}
  bool allows(const AccessRequest& r) const override {
    std::lock_guard lock(mutex_);
    requests_.push_back({std::string(r.command), std::string(r.window_label), std::string(r.webview_label),
                         std::string(r.url), r.local});
    return refused_.count(std::string(r.command)) == 0;
  }
  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

 private:
  std::set<std::string> refused_;
  mutable std::mutex mutex_;
  mutable std::vector<RecordedRequest> requests_;
};

inline AppContext test_context(std::map<std::string, std::string> files) {
  AppContext context;
  context.config.identifier = "io.example.shelltest";
  context.config.product_name = "Shell-test";
  context.config.version = "1.2.3";
  context.identity.name = "Shell-test";
  context.identity.version = SemVer{1, 2, 3, "", ""};
  context.assets = std::make_shared<MemoryAssets>(std::move(files));
  // Every command is checked, local pages' too, so the authority sees all.
  context.own_permissions = true;
  context.authority = std::make_shared<RefuseAllAuthority>();
  return context;
}

}  // namespace webshell::e2e
