#include "fatal.hpp"

#include <cstdio>
#include <cstdlib>

namespace pelko {

void fatal(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  std::fflush(nullptr);
  std::_Exit(EXIT_FAILURE);
}

}  // namespace pelko
