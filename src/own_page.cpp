#include "own_page.hpp"

#include "platform/url/url.hpp"
#include "start_url.hpp"

namespace pelko {

bool is_own_page_address(std::string_view label, std::string_view current_url) {
  // The built-in panel address is the reference, never a command-line start
  // address.
  const auto reference = platform::url::parse(default_start_url());
  if (!reference) return false;
  const auto current = platform::url::parse(current_url);
  if (!current) return false;
  return current->scheme == "https" && current->host == reference->host && label == "main";
}

bool is_own_page(const webshell::Window& window) {
  // The address the webview shows at the moment of the call.
  const auto url = window.url();
  if (!url) return false;
  return is_own_page_address(window.label(), *url);
}

}  // namespace pelko
