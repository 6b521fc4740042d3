#include "platform/locale/ui_language.hpp"

#include <glib.h>

namespace platform::locale {

std::string first_ui_language() {
  // GLib rereads the variables when they change and lists the most specific
  // variant of the first language first. It keeps the empty entries of a
  // LANGUAGE list such as ":fa", which name no language.
  const gchar* const* names = g_get_language_names();
  for (std::size_t i = 0; names != nullptr && names[i] != nullptr; ++i) {
    if (names[i][0] != '\0') return names[i];
  }
  return "C";
}

bool is_persian(std::string_view language) {
  const std::size_t end = language.find_first_of("_.@");
  return language.substr(0, end) == "fa";
}

bool ui_language_is_persian() { return is_persian(first_ui_language()); }

}  // namespace platform::locale
