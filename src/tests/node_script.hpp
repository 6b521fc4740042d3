// Runs a script in Node, the page's scripting language outside a browser, to
// check what a generated script text really means.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include <unistd.h>

namespace pelko::testing {

// What the script writes to standard output; none when it could not run or
// failed (its error text then goes to `error`).
inline std::optional<std::string> run_node_script(const std::string& script, std::string* error = nullptr) {
  char path[] = "/tmp/pelko-node-script-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return std::nullopt;
  close(fd);
  {
    std::ofstream out(path, std::ios::binary);
    out << script;
  }
  const std::string command = std::string("node ") + path + " 2>&1";
  std::optional<std::string> result;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string output;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    if (status == 0) {
      result = std::move(output);
    } else if (error) {
      *error = output;
    }
  }
  std::remove(path);
  return result;
}

inline std::string to_hex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

}  // namespace pelko::testing
