// The command-line modes: report or clear the shared sign-in without
// opening a window.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "signin/net/http_client.hpp"

namespace pelko {

// With "--pelko-signin-state" anywhere in `args`, prints whether a shared
// record exists; otherwise with "--pelko-signout", signs out everywhere and
// prints the outcome. Returns the exit code (0, or 2 for a failed sign-out)
// when a mode ran, none when neither option is there. Options match whole
// arguments, case-sensitive.
std::optional<int> run_command_line_mode(const std::vector<std::string>& args);

// The same with test-only settings for the sign-in HTTPS client.
std::optional<int> run_command_line_mode(const std::vector<std::string>& args,
                                         const signin::HttpClientOptions& http_options);

}  // namespace pelko
