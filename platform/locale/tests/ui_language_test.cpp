/*
 * Checks the parsing of locale names on its own, then the choice of the first language from the
 * environment. The second test writes the four locale variables into the process for each case, so
 * both functions under test read them through GLib as they would in a program. The variables stay
 * as the last case left them.
 */
#include "platform/locale/ui_language.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform::locale {
namespace {

// A name without "_", "." or "@" is compared whole, so "fa-IR" and "far" fail; "_fa" fails because
// its language part is empty.
TEST(IsPersian, Table) {
  struct Case {
    std::string language;
    bool persian;
  } cases[] = {
      {"fa", true},     {"fa_IR", true},        {"fa_IR.UTF-8", true}, {"fa_AF", true}, {"fa.UTF-8", true},
      {"fa@x", true},   {"fr", false},          {"fa-IR", false},      {"far", false},  {"FA", false},
      {"en_US", false}, {"ar_SA.UTF-8", false}, {"C", false},          {"", false},     {"_fa", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_persian(c.language), c.persian) << c.language;
}

// Sets the four locale variables for one case; none means unset.
struct Environment {
  // The cases fill these by position, so the order here must match their braces. A variable set to
  // nothing differs from an unset one.
  std::optional<std::string> language, lc_all, lc_messages, lang;
};

// Unsets as well as sets, so nothing from the case before or from the caller's environment reaches
// this one.
void apply(const Environment& e) {
  const auto set = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  };
  set("LANGUAGE", e.language);
  set("LC_ALL", e.lc_all);
  set("LC_MESSAGES", e.lc_messages);
  set("LANG", e.lang);
}

TEST(FirstUiLanguage, FollowsGlibOrderOfTheVariables) {
  struct Case {
    std::string name;
    Environment environment;
    std::string first;
    bool persian;
  } cases[] = {
      {"nothing set", {}, "C", false},
      {"LANG alone", {{}, {}, {}, "fa_IR.UTF-8"}, "fa_IR.UTF-8", true},
      {"LC_MESSAGES before LANG", {{}, {}, "en_US.UTF-8", "fa_IR.UTF-8"}, "en_US.UTF-8", false},
      {"LC_ALL before LC_MESSAGES", {{}, "fa_IR", "en_US", "en_US"}, "fa_IR", true},
      {"LANGUAGE first of all", {"fa:en", "en_US", "en_US", "en_US"}, "fa", true},
      {"LANGUAGE list: only its first entry counts", {"en:fa", {}, {}, "fa_IR"}, "en", false},
      {"an empty LANGUAGE is skipped", {"", {}, {}, "fa_IR"}, "fa_IR", true},
      {"empty entries of LANGUAGE are skipped", {":fa", {}, {}, "en_US"}, "fa", true},
      {"any number of them", {"::en:fa", {}, {}, "fa_IR"}, "en", false},
      {"an empty LC_ALL is skipped", {{}, "", {}, "ar_SA.UTF-8"}, "ar_SA.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apply(c.environment);
    EXPECT_EQ(first_ui_language(), c.first);
    EXPECT_EQ(ui_language_is_persian(), c.persian);
  }
}

}  // namespace
}  // namespace platform::locale
