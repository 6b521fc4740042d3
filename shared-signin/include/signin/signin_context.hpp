// What every shared sign-in operation is given, and how it fails.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "signin/net/http_client.hpp"
#include "signin/net/net_error.hpp"
#include "signin/vault.hpp"

namespace signin {

// Built anew by each caller before an operation and dropped after it.
struct SigninContext {
  VaultEntry vault;
  std::filesystem::path dir;
  std::chrono::milliseconds lock_timeout{3000};
  std::shared_ptr<const HttpClient> http;
};

// The vault entry from shared_vault_entry, the folder from signin_dir, a lock
// timeout of 3 s and the client from signin_http_client.
SigninContext build_signin_context(const HttpClientOptions& http_options = {});

class SigninError {
 public:
  enum class Kind { Busy, Refused, NoVault, Message };

  static SigninError busy() { return SigninError(Kind::Busy, "busy"); }
  static SigninError refused() { return SigninError(Kind::Refused, "refused"); }
  static SigninError no_vault() { return SigninError(Kind::NoVault, "no-vault"); }
  static SigninError message(std::string text) { return SigninError(Kind::Message, std::move(text)); }
  // Refused -> Refused, Unavailable -> "unavailable", BadReply -> "bad-reply".
  static SigninError from(NetErrorKind kind);

  Kind kind() const { return kind_; }
  // "busy", "refused", "no-vault", or the message text itself.
  const std::string& word() const { return word_; }

  friend bool operator==(const SigninError&, const SigninError&) = default;

 private:
  SigninError(Kind kind, std::string word) : kind_(kind), word_(std::move(word)) {}
  Kind kind_;
  std::string word_;
};

}  // namespace signin
