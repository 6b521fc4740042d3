/*
 * Checks the encoding, the session address and the return path against tables of input and
 * expected text. The expected addresses are put together from the configured base address, so they
 * hold for whichever base the build sets.
 */
#include "signin/url/hand_off.hpp"

#include <gtest/gtest.h>

#include <string>

#include "pelko/build_settings.hpp"

namespace signin {
namespace {

TEST(PercentEncodeComponent, UnreservedBytesStay) {
  // The NUL case passes its length of 3, because a string made from the bare literal would end at
  // the NUL and be empty. The two-byte letter shows that encoding works byte by byte, not by
  // character.
  struct Case {
    std::string text, encoded;
  } cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"/app/quorel?standalone=1&sv=1.1.0.15", "%2Fapp%2Fquorel%3Fstandalone%3D1%26sv%3D1.1.0.15"},
      {"a b+c", "a%20b%2Bc"},
      {"\xd9\x85", "%D9%85"},
      {std::string("\0\x7f\xff", 3), "%00%7F%FF"},
      {"%", "%25"},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_encode_component(c.text), c.encoded) << c.text;
}

TEST(SsoSessionUrl, BaseAddressTicketAndNext) {
  // The "&" inside the next path must turn into "%26", or "sv" would be read as a parameter of the
  // session address.
  EXPECT_EQ(sso_session_url("T1+/=", "/app/quorel?standalone=1&sv=1.1.0.15"),
            std::string(pelko::build::service_base_url) +
                "/api/sso/session?ticket=T1%2B%2F%3D&next=%2Fapp%2Fquorel%3Fstandalone%3D1%26sv%3D1.1.0.15");
  EXPECT_EQ(sso_session_url("", ""),
            std::string(pelko::build::service_base_url) + "/api/sso/session?ticket=&next=");
}

TEST(SafeReturnPath, SameSitePathOfAnyText) {
  // The order of the steps matters in "//\evil.example": the slashes collapse to "/\evil.example"
  // first, and only then is the backslash second and the answer "/". In "/a\b" it is third and
  // stays.
  struct Case {
    std::string text, path;
  } cases[] = {
      {"https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15", "/app/quorel?standalone=1&sv=1.1.0.15"},
      {"https://app.pelko.ir", "/"},
      {"https://app.pelko.ir?x=1", "/?x=1"},
      {"https://app.pelko.ir#frag", "/#frag"},
      {"https://app.pelko.ir//evil.example/x", "/evil.example/x"},
      {"https://app.pelko.ir////x", "/x"},
      {"word/other", "/other"},
      {"", "/"},
      {"   ", "/"},
      {"/p?u=https://other.example/deep/path", "/deep/path"},
      {" \t https://app.pelko.ir/a \n", "/a"},
      {"\xe2\x80\x83/a b\xc2\xa0", "/a b"},
      {"//host/x", "/host/x"},
      {"/", "/"},
      {"noslash", "/"},
      // What browsers read as "//host": a backslash second, or a control
      // character anywhere (tabs and line breaks are dropped).
      {"/\\evil.example", "/"},
      {"https://app.pelko.ir/\\evil.example/x", "/"},
      {"https://app.pelko.ir//\\evil.example", "/"},
      {"/\t/evil.example", "/"},
      {"https://app.pelko.ir/\n/evil.example", "/"},
      {"/a\rb", "/"},
      {std::string("/a\0b", 4), "/"},
      {"/a\x7f", "/"},
      {"/a\\b", "/a\\b"},
  };
  for (const Case& c : cases) EXPECT_EQ(safe_return_path(c.text), c.path) << c.text;
}

}  // namespace
}  // namespace signin
