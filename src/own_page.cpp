#include "own_page.hpp"

#include <optional>

#include "start_url.hpp"

namespace pelko {
namespace {

// The built-in panel address is the reference, never a command-line start
// address. It is a constant, so it is parsed once per process.
const platform::url::Url* panel_address() {
  static const std::optional<platform::url::Url> parsed = platform::url::parse(default_start_url());
  return parsed ? &*parsed : nullptr;
}

}  // namespace

bool is_own_page_address(std::string_view label, const platform::url::Url* page) {
  const platform::url::Url* reference = panel_address();
  if (reference == nullptr || page == nullptr) return false;
  return page->scheme == "https" && page->host == reference->host && label == "main";
}

bool is_own_page(const webshell::Window& window, const webshell::CallerPage& page) {
  // The address of the document that made the call, the same one the access
  // check matched: the window's current address can already be that of a
  // navigation which has not replaced the calling document yet.
  return is_own_page_address(window.label(), page.url ? &*page.url : nullptr);
}

}  // namespace pelko
