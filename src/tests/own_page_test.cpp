/*
 * Checks which pairs of window label and address count as the program's own page: label, scheme
 * and host must all match, while port, path and query are free.
 */
#include "own_page.hpp"

#include <gtest/gtest.h>

#include "pelko/build_settings.hpp"

namespace pelko {
namespace {

TEST(IsOwnPage, Table) {
  const std::string base(build::service_base_url);
  const std::string host = base.substr(8);
  struct Case {
    std::string label, url;
    bool own;
  } cases[] = {
      {"main", base + "/app/quorel?standalone=1", true},
      {"main", base + "/api/sso/session?ticket=x&next=%2F", true},  // the hand-off address
      {"main", base + ":8443/other", true},                         // another port
      {"main", "HTTPS://" + host + "/", true},                      // normalised by the parser
      {"main", "http://" + host + "/app/quorel", false},
      {"main", "https://www." + std::string(build::maker_domain) + "/", false},
      {"pelko-battle-1", base + "/app/quorel", false},
      {"Main", base + "/app/quorel", false},
      {"main", "not a url", false},
      {"main", "", false},
  };
  for (const auto& c : cases) {
    const auto page = platform::url::parse(c.url);
    // An address that does not parse is passed as a null pointer and must give false, even for
    // "main".
    EXPECT_EQ(is_own_page_address(c.label, page ? &*page : nullptr), c.own) << c.label << " " << c.url;
  }
}

}  // namespace
}  // namespace pelko
