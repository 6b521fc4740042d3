/*
 * Exposes the embedded page script as a template and fills a key into it. The template view
 * borrows the embedded bytes, while page_api_script returns a new string.
 */
#include "webshell/page_api.hpp"

#include <cstddef>

#include <nlohmann/json.hpp>

namespace webshell {
namespace detail {
extern const unsigned char page_api_js[];
extern const std::size_t page_api_js_size;
}  // namespace detail

namespace {
// The quoted placeholder in the script; replaced by the key as a string
// literal.
constexpr std::string_view key_placeholder = "\"@PELKO_INVOKE_KEY@\"";
}  // namespace

std::string_view page_api_script_template() {
  return {reinterpret_cast<const char*>(detail::page_api_js), detail::page_api_js_size};
}

std::string page_api_script(std::string_view script_template, std::string_view invoke_key) {
  // The dump supplies the quotes and escapes, which is why the placeholder includes its own
  // quotes.
  const std::string literal = nlohmann::json(std::string(invoke_key)).dump(-1, ' ', true);
  std::string out;
  out.reserve(script_template.size() + literal.size());
  std::size_t at = 0;
  for (;;) {
    const std::size_t found = script_template.find(key_placeholder, at);
    if (found == std::string_view::npos) break;
    out.append(script_template.substr(at, found - at));
    out.append(literal);
    // The search resumes after the placeholder in the template, so inserted text is never searched
    // again.
    at = found + key_placeholder.size();
  }
  out.append(script_template.substr(at));
  return out;
}

}  // namespace webshell
