// A NUL-terminated argument vector for the spawn calls, owning its texts.
#pragma once

#include <string>
#include <vector>

namespace platform::process::detail {

class Argv {
 public:
  Argv(const std::string& program, const std::vector<std::string>& arguments) : texts_{program} {
    texts_.insert(texts_.end(), arguments.begin(), arguments.end());
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
  }
  Argv(const Argv&) = delete;
  Argv& operator=(const Argv&) = delete;
  char** data() { return pointers_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> pointers_;
};

}  // namespace platform::process::detail
