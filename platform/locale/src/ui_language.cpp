#include "platform/locale/ui_language.hpp"

#include <glib.h>

namespace platform::locale {

std::string first_ui_language() {
  // GLib rereads the variables when they change and lists the most specific
  // variant of the first language first.
  const gchar* const* names = g_get_language_names();
  if (names == nullptr || names[0] == nullptr) return "C";
  return names[0];
}

bool is_persian(std::string_view language) {
  const std::size_t end = language.find_first_of("_.@");
  return language.substr(0, end) == "fa";
}

bool ui_language_is_persian() { return is_persian(first_ui_language()); }

}  // namespace platform::locale
