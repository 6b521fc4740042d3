#include "offline_page.hpp"

#include <utility>

#include "quote_script_string.hpp"
#include "web/texts.hpp"

namespace pelko {
namespace {

// WebView2's status for a navigation that another one replaced, or that was
// stopped: no failure to show.
constexpr int operation_canceled = 14;

// The retry address inside the page's script element: the quoted literal
// without its quotes. "<" is written as a code-point escape as well, so that
// no address can end the script element ("</script>") or open a comment in
// it; the string's value is unchanged.
std::string retry_address_literal(std::string_view start_url) {
  const std::string quoted = quote_script_string(start_url);
  const std::string_view inner = std::string_view(quoted).substr(1, quoted.size() - 2);
  std::string out;
  out.reserve(inner.size());
  for (char c : inner) {
    if (c == '<') {
      out += "\\u{3c}";
    } else {
      out += c;
    }
  }
  return out;
}

// Fills {0}, {1} and {2} in one pass, so neither the template's own braces
// nor braces inside the values are ever taken for a placeholder.
std::string fill_template(std::string_view page, const std::string (&values)[3]) {
  std::string out;
  out.reserve(page.size() + values[0].size() * 2 + values[1].size() + values[2].size());
  std::size_t i = 0;
  while (i < page.size()) {
    if (page[i] == '{' && i + 2 < page.size() && page[i + 2] == '}' && page[i + 1] >= '0' &&
        page[i + 1] <= '2') {
      out += values[page[i + 1] - '0'];
      i += 3;
    } else {
      out += page[i];
      ++i;
    }
  }
  return out;
}

}  // namespace

std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string offline_error_line(int web_error_status) {
  return "کدِ خطا · error " + std::to_string(web_error_status);
}

std::string offline_page_html(std::string_view display_name, int web_error_status,
                              std::string_view start_url) {
  const std::string values[3] = {html_escape(display_name), html_escape(offline_error_line(web_error_status)),
                                 retry_address_literal(start_url)};
  return fill_template(web::offline_page_template(), values);
}

void show_offline_page(webshell::NativeWebView& view, const OfflinePageState& state, bool success,
                       int web_error_status) {
  if (success || web_error_status == operation_canceled) return;
  view.navigate_to_string(offline_page_html(state.display_name, web_error_status, state.start_url));
}

void install_offline_page_handler(webshell::NativeWebView& view, std::string display_name,
                                  std::string start_url) {
  view.set_builtin_error_page_enabled(false);
  // The webview owns the handler and keeps it for its whole life, so the
  // handler may hold on to the webview.
  view.on_navigation_completed(
      [&view, state = OfflinePageState{std::move(display_name), std::move(start_url)}](
          bool success, int web_error_status) { show_offline_page(view, state, success, web_error_status); });
}

}  // namespace pelko
