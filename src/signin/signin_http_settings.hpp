// The HTTPS settings every sign-in operation of the shell builds its client
// with. The shipped program leaves them empty; only a test driver sets them,
// once, before the shell starts.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "signin/net/http_client.hpp"
#include "signin/signin_context.hpp"

namespace pelko {

// The client options for a CA file and one routing entry. The entry is a
// curl resolve entry ("host:port:address") or, with four parts, a connect-to
// entry ("host:port:connect-host:connect-port", which lets a test service on
// any port stand in for port 443).
signin::HttpClientOptions signin_http_options_for(const std::optional<std::string>& ca_file,
                                                  const std::optional<std::string>& route);

// Stores the settings for the whole process. Called once from the entry
// function before any other thread exists.
void set_signin_http_options(const std::optional<std::string>& ca_file,
                             const std::optional<std::string>& route);

signin::HttpClientOptions signin_http_options();

// A fresh context: the shared vault entry, `dir`, a lock timeout of 3 s and
// the sign-in client built with the process's settings.
signin::SigninContext make_signin_context(const std::filesystem::path& dir);

}  // namespace pelko
