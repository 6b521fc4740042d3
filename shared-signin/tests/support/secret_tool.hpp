// secret-tool, the Secret Service's own command-line client: another
// program that must find what the library stores, and be found by it.
#pragma once

#include <string>

#include "child_process.hpp"

namespace signin::testing {

inline std::string secret_tool_lookup(const std::string& service, const std::string& user = "shared") {
  return run_child({{"secret-tool", "lookup", "service", service, "username", user}}).out;
}

inline bool secret_tool_store(const std::string& service, const std::string& secret,
                              const std::string& user = "shared") {
  Child child(
      {{"secret-tool", "store", "--label=written by secret-tool", "service", service, "username", user}});
  child.write_input(secret);
  return child.finish().exit_code == 0;
}

// What `secret-tool search --all` prints for the credential.
inline std::string secret_tool_search(const std::string& service, const std::string& user = "shared") {
  const ChildResult r = run_child({{"secret-tool", "search", "--all", "service", service, "username", user}});
  return r.out + r.err;
}

}  // namespace signin::testing
