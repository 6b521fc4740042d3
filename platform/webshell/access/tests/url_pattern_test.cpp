/*
 * Checks URL patterns from three sides: which addresses they match, which component patterns they
 * compile to, and which texts they refuse. Most cases go through compile_origin, which widens an
 * empty path, query or fragment to a wildcard; the second test also uses plain compile to show the
 * difference. Since patterns and addresses are both brought to a canonical form, several pairs
 * differ in spelling and still match.
 */
#include "webshell/url_pattern.hpp"

#include <gtest/gtest.h>

namespace webshell {
namespace {

// Hosts are compared whole. "*.pelko.ir" needs a value ending in ".pelko.ir", so "a.b.c.pelko.ir"
// passes because the star spans dots, while "pelko.ir" is too short and "evilpelko.ir" lacks the
// dot. A port of 443 on https equals no port at all, on either side.
TEST(UrlPattern, OriginMatching) {
  struct Case {
    std::string_view pattern;
    std::string_view address;
    bool match;
  } cases[] = {
      {"https://app.pelko.ir", "https://app.pelko.ir/", true},
      {"https://app.pelko.ir", "https://app.pelko.ir/app/quorel?standalone=1&sv=1.1.0.15", true},
      {"https://app.pelko.ir", "https://app.pelko.ir/a/b#frag", true},
      {"https://app.pelko.ir", "https://APP.Pelko.ir:443/x", true},
      {"https://app.pelko.ir", "http://app.pelko.ir/", false},
      {"https://app.pelko.ir", "https://app.pelko.ir:8443/", false},
      {"https://app.pelko.ir", "https://app.pelko.ir.evil.example/", false},
      {"https://app.pelko.ir", "https://www.pelko.ir/", false},
      {"https://app.pelko.ir", "not a url", false},
      {"https://*.pelko.ir", "https://app.pelko.ir/x?y#z", true},
      {"https://*.pelko.ir", "https://a.b.c.pelko.ir/", true},
      {"https://*.pelko.ir", "https://pelko.ir/", false},
      {"https://*.pelko.ir", "https://evilpelko.ir/", false},
      {"https://*.pelko.ir", "https://pelko.ir.evil.example/", false},
      {"https://*.pelko.ir", "http://app.pelko.ir/", false},
      {"https://APP.Pelko.IR", "https://app.pelko.ir/", true},
      {"https://app.pelko.ir/", "https://app.pelko.ir/deep/path", true},
      {"https://app.pelko.ir/?#", "https://app.pelko.ir/p?q#f", true},
      {"https://app.pelko.ir/app/*", "https://app.pelko.ir/app/quorel", true},
      {"https://app.pelko.ir/app/*", "https://app.pelko.ir/other", false},
      {"https://app.pelko.ir/a b", "https://app.pelko.ir/a%20b", true},
      {"https://app.pelko.ir?x=1", "https://app.pelko.ir/any?x=1", true},
      {"https://app.pelko.ir?x=1", "https://app.pelko.ir/any?x=2", false},
      {"https://app.pelko.ir:8443", "https://app.pelko.ir:8443/", true},
      {"https://app.pelko.ir:443", "https://app.pelko.ir/", true},
      {"https://app.pelko.ir:*", "https://app.pelko.ir:9/", true},
      {"*://app.pelko.ir", "http://app.pelko.ir/", true},
      {"https://Bücher.example", "https://xn--bcher-kva.example/", true},
      {"https://user@app.pelko.ir", "https://user@app.pelko.ir/", true},
      {"https://user@app.pelko.ir", "https://other@app.pelko.ir/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " ~ " + std::string(c.address));
    auto pattern = UrlPattern::compile_origin(c.pattern);
    ASSERT_TRUE(pattern.ok()) << pattern.error();
    // Uses the overload that takes text and parses it, so "not a url" is simply no match and not
    // an error.
    EXPECT_EQ((*pattern)->matches(c.address), c.match);
  }
}

// Reads the compiled components back to pin down the defaults: a part that is left out becomes
// "*", except the port, which stays empty and stands for the default one.
TEST(UrlPattern, FillInsAndDefaults) {
  struct Case {
    // fill_in selects the entry point in the loop below: true for compile_origin, false for
    // compile.
    std::string_view pattern;
    bool fill_in;
    std::string_view pathname, search, hash, port;
  } cases[] = {
      {"https://app.pelko.ir", true, "*", "*", "*", ""},
      {"https://app.pelko.ir/", true, "*", "*", "*", ""},
      {"https://app.pelko.ir/?#", true, "*", "*", "*", ""},
      {"https://app.pelko.ir/x?a#b", true, "/x", "a", "b", ""},
      // Without the fill-ins an explicit "/" or empty part stays as written.
      {"https://app.pelko.ir/", false, "/", "*", "*", ""},
      {"https://app.pelko.ir/?#", false, "/", "", "", ""},
      {"https://app.pelko.ir", false, "*", "*", "*", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    auto pattern = c.fill_in ? UrlPattern::compile_origin(c.pattern) : UrlPattern::compile(c.pattern);
    ASSERT_TRUE(pattern.ok()) << pattern.error();
    // Protocol, host and username are the same in every case, so they are not in the table. The
    // username is "*" because no pattern here names a user.
    EXPECT_EQ((*pattern)->protocol().pattern(), "https");
    EXPECT_EQ((*pattern)->hostname().pattern(), "app.pelko.ir");
    EXPECT_EQ((*pattern)->username().pattern(), "*");
    EXPECT_EQ((*pattern)->pathname().pattern(), c.pathname);
    EXPECT_EQ((*pattern)->search().pattern(), c.search);
    EXPECT_EQ((*pattern)->hash().pattern(), c.hash);
    EXPECT_EQ((*pattern)->port().pattern(), c.port);
  }
}

// The texts fail at different stages: while being split, in the syntax check, in the host check or
// in the port check. Text outside the supported subset has to be refused, because taking "(.*)" or
// ":id" as literal characters would give a pattern that means something else than its writer
// intended.
TEST(UrlPattern, UnsupportedSyntaxIsACompileError) {
  for (std::string_view text : {
           "app.pelko.ir",                // no protocol
           "/relative/*",                 // no protocol
           "https:app.pelko.ir",          // no authority
           "https://app.pelko.ir/:id",    // named group
           "https://app.pelko.ir/(.*)",   // regular expression
           "https://{app,www}.pelko.ir",  // group in braces
           "https://app.pelko.ir/a+",     // modifier
           "https://app.pelko.ir/a\\*",   // escape
           "ht*ps://app.pelko.ir",        // wildcard inside the protocol
           "https://app.pelko.ir:8x",     // bad port
           "https://app.pelko.ir:70000",  // port out of range
           "https://ap^p.pelko.ir",       // forbidden host character
           "https://*.pel^ko.ir",         // forbidden host character beside a wildcard
           "https://[::1",                // unterminated IPv6 host
           "https://a@b@app.pelko.ir",    // two '@'
       }) {
    SCOPED_TRACE(text);
    // Only the failure is checked, not its message, so moving a check to another stage does not
    // break this test.
    EXPECT_FALSE(UrlPattern::compile_origin(text).ok());
  }
}

}  // namespace
}  // namespace webshell
