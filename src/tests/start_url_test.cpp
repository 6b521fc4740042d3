/*
 * Checks the start address: an argument is taken when it is an https address on the service's
 * host, and the default address is used otherwise.
 */
#include "start_url.hpp"

#include <gtest/gtest.h>

#include "pelko/build_settings.hpp"

namespace pelko {
namespace {

TEST(DefaultStartUrl, IsThePanelAddressOnTheService) {
  EXPECT_EQ(default_start_url(),
            std::string(build::service_base_url) + "/app/quorel?standalone=1&sv=1.1.0.15");
}

// The address is the second argument, after the program name, and the list may even be empty. An
// accepted address comes back exactly as typed, not in its parsed form. The host must match as a
// whole: the service host followed by ".evil.example" begins with the right text and still gives
// the fallback.
TEST(ChooseStartUrl, Table) {
  const std::string base(build::service_base_url);  // https://<service host>
  const std::string host = base.substr(8);
  const std::string fallback = default_start_url();
  struct Case {
    std::vector<std::string> args;
    std::string expected;
  } cases[] = {
      {{"pelko-quorel"}, fallback},
      {{}, fallback},
      // Same host, other path, query and an explicit port: kept exactly.
      {{"pelko-quorel", base + ":8443/app/other?x=1#f"}, base + ":8443/app/other?x=1#f"},
      // Capitals in scheme and host are accepted and kept as typed.
      {{"pelko-quorel",
        "HTTPS://" + std::string(1, static_cast<char>(std::toupper(host[0]))) + host.substr(1) + "/a"},
       "HTTPS://" + std::string(1, static_cast<char>(std::toupper(host[0]))) + host.substr(1) + "/a"},
      {{"pelko-quorel", "https://user:pw@" + host + "/"}, "https://user:pw@" + host + "/"},
      {{"pelko-quorel", "http://" + host + "/app/quorel"}, fallback},
      {{"pelko-quorel", "https://elsewhere.example/app/quorel"}, fallback},
      {{"pelko-quorel", "https://" + host + ".evil.example/"}, fallback},
      {{"pelko-quorel", "no url at all"}, fallback},
      {{"pelko-quorel", ""}, fallback},
      {{"pelko-quorel", "/app/quorel"}, fallback},
  };
  for (const auto& c : cases) {
    // Guards the index, since two of the cases have no second argument.
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] : "(no argument)");
    EXPECT_EQ(choose_start_url(c.args), c.expected);
  }
}

}  // namespace
}  // namespace pelko
