#include "display_name.hpp"

#include "platform/locale/ui_language.hpp"

namespace pelko {

std::string display_name() {
  return platform::locale::ui_language_is_persian() ? persian_display_name : english_display_name;
}

}  // namespace pelko
