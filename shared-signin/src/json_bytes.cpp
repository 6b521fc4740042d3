#include "signin/json_bytes.hpp"

namespace signin {

bool plain_json_bytes(std::string_view text) {
  return text.substr(0, 3) != "\xEF\xBB\xBF" && text.find('\0') == std::string_view::npos;
}

}  // namespace signin
