#include "platform/url/url.hpp"

#include <gtest/gtest.h>

namespace platform::url {
namespace {

TEST(UrlParse, ValidAddresses) {
  struct Case {
    const char* name;
    std::string_view input;
    std::string_view href;
    std::string_view host;
    std::optional<std::uint16_t> port;
    std::string_view path;
  } cases[] = {
      {"capitals in scheme and host", "HTTPS://App.Pelko.IR/Path", "https://app.pelko.ir/Path",
       "app.pelko.ir", std::nullopt, "/Path"},
      {"IDN host to punycode", "https://Bücher.example/x", "https://xn--bcher-kva.example/x",
       "xn--bcher-kva.example", std::nullopt, "/x"},
      {"non-transitional IDN mapping", "https://faß.de/", "https://xn--fa-hia.de/", "xn--fa-hia.de",
       std::nullopt, "/"},
      {"full-width letters fold", "https://ＡＢＣ.com/", "https://abc.com/", "abc.com", std::nullopt, "/"},
      {"default port dropped", "http://host:80/x", "http://host/x", "host", std::nullopt, "/x"},
      {"default https port dropped", "https://host:0443/", "https://host/", "host", std::nullopt, "/"},
      {"non-default port kept", "https://host:8443", "https://host:8443/", "host", 8443, "/"},
      {"empty port", "https://host:/a", "https://host/a", "host", std::nullopt, "/a"},
      {"empty path becomes /", "https://host", "https://host/", "host", std::nullopt, "/"},
      {"empty path before a query", "https://host?x=1", "https://host/?x=1", "host", std::nullopt, "/"},
      {"spaces encoded, outer blanks trimmed", "  http://host/a b?c d#e f \n",
       "http://host/a%20b?c%20d#e%20f", "host", std::nullopt, "/a%20b"},
      {"tabs and line breaks dropped", "ht\ttps://ho\nst/a\rb", "https://host/ab", "host", std::nullopt,
       "/ab"},
      {"backslashes are slashes", "http:\\\\host\\a\\b?c\\d", "http://host/a/b?c\\d", "host", std::nullopt,
       "/a/b"},
      {"missing and extra slashes", "https:host///x", "https://host///x", "host", std::nullopt, "///x"},
      {"three slashes before the host", "https:///host/x", "https://host/x", "host", std::nullopt, "/x"},
      {"user information", "https://user:pa:ss@host/", "https://user:pa%3Ass@host/", "host", std::nullopt,
       "/"},
      {"the last @ ends the user information", "https://a@b@host/", "https://a%40b@host/", "host",
       std::nullopt, "/"},
      {"IPv4 written in hex", "http://0x7f.1/", "http://127.0.0.1/", "127.0.0.1", std::nullopt, "/"},
      {"IPv4 as one hex number", "http://0x7F000001/", "http://127.0.0.1/", "127.0.0.1", std::nullopt, "/"},
      {"IPv4 in octal", "http://0300.0250.0.1/", "http://192.168.0.1/", "192.168.0.1", std::nullopt, "/"},
      {"IPv4 with three parts", "http://1.2.3/", "http://1.2.0.3/", "1.2.0.3", std::nullopt, "/"},
      {"IPv6 compressed and lower-cased", "https://[2001:DB8:0:0:1:0:0:1]:443/",
       "https://[2001:db8::1:0:0:1]/", "[2001:db8::1:0:0:1]", std::nullopt, "/"},
      {"IPv6 loopback", "http://[::1]:8080/", "http://[::1]:8080/", "[::1]", 8080, "/"},
      {"dot segments", "https://h/a/./b/../c/%2e%2E/d", "https://h/a/d", "h", std::nullopt, "/a/d"},
      {"trailing dot segment keeps the slash", "https://h/a/b/..", "https://h/a/", "h", std::nullopt, "/a/"},
      {"path, query and fragment sets", "http://h/\"<>`{}?'\"<>`#\"<>`{}",
       "http://h/%22%3C%3E%60%7B%7D?%27%22%3C%3E`#%22%3C%3E%60{}", "h", std::nullopt, "/%22%3C%3E%60%7B%7D"},
      {"non-ASCII path is UTF-8 encoded", "https://h/é", "https://h/%C3%A9", "h", std::nullopt, "/%C3%A9"},
      {"invalid escapes are kept", "https://h/a%zz", "https://h/a%zz", "h", std::nullopt, "/a%zz"},
      {"trailing dot of a host kept", "http://example.com./", "http://example.com./", "example.com.",
       std::nullopt, "/"},
      {"a backslash ends the host", "http://app.pelko.ir\\@evil.example/",
       "http://app.pelko.ir/@evil.example/", "app.pelko.ir", std::nullopt, "/@evil.example/"},
      {"a fragment ends the host", "https://evil.example#@app.pelko.ir",
       "https://evil.example/#@app.pelko.ir", "evil.example", std::nullopt, "/"},
      {"user information before the host", "https://app.pelko.ir@evil.example/",
       "https://app.pelko.ir@evil.example/", "evil.example", std::nullopt, "/"},
      {"semicolon stays in the host", "http://host;x/", "http://host;x/", "host;x", std::nullopt, "/"},
      {"escaped host is decoded", "https://%41pp.pelko.ir/", "https://app.pelko.ir/", "app.pelko.ir",
       std::nullopt, "/"},
      {"escapes of unreserved characters kept", "http://h/%7Efoo?%7E#%7E", "http://h/%7Efoo?%7E#%7E", "h",
       std::nullopt, "/%7Efoo"},
      {"own scheme keeps host case", "pelko-asset://localhost/index.html",
       "pelko-asset://localhost/index.html", "localhost", std::nullopt, "/index.html"},
      {"opaque path", "about:blank", "about:blank", "", std::nullopt, "blank"},
      {"file address", "file:///tmp/a/../b", "file:///tmp/b", "", std::nullopt, "/tmp/b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Url> url = parse(c.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->serialize(), c.href);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
    EXPECT_EQ(url->path, c.path);
  }
}

TEST(UrlParse, InvalidAddresses) {
  struct Case {
    const char* name;
    std::string_view input;
  } cases[] = {
      {"a text that is no URL", "not a url"},
      {"a relative path", "/relative/path"},
      {"empty text", ""},
      {"a host-less special address", "https://"},
      {"only slashes", "https:///"},
      {"a space in the host", "https://ho st/"},
      {"a forbidden host character", "https://ho^st/"},
      {"port out of range", "http://host:65536/"},
      {"port with letters", "http://host:8a/"},
      {"IPv4 part out of range", "http://192.168.0.257/"},
      {"IPv4 with a bad octal digit", "http://09.1/"},
      {"IPv4 with five parts", "http://1.2.3.4.5/"},
      {"unterminated IPv6", "http://[::1/"},
      {"IPv6 with a zone", "http://[fe80::1%25eth0]/"},
      {"credentials without a host", "https://user@/"},
      {"scheme that starts with a digit", "1http://host/"},
      {"an escaped slash in the host", "https://a%2Fb/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse(c.input).has_value());
  }
}

TEST(UrlParse, PartsAndOrigin) {
  const std::optional<Url> url = parse("HTTPS://Us%20er:p@App.Pelko.IR:8443/a/b?q=1#top");
  ASSERT_TRUE(url.has_value());
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->username, "Us%20er");
  EXPECT_EQ(url->password, "p");
  EXPECT_EQ(url->query, "q=1");
  EXPECT_EQ(url->fragment, "top");
  EXPECT_EQ(url->origin(), "https://app.pelko.ir:8443");

  const std::optional<Url> bare = parse("https://host/");
  ASSERT_TRUE(bare.has_value());
  EXPECT_FALSE(bare->query.has_value());
  EXPECT_FALSE(bare->fragment.has_value());
  EXPECT_EQ(bare->origin(), "https://host");

  const std::optional<Url> empty_parts = parse("https://host/?#");
  ASSERT_TRUE(empty_parts.has_value());
  EXPECT_EQ(empty_parts->query, "");
  EXPECT_EQ(empty_parts->fragment, "");

  const std::optional<Url> own = parse("pelko-asset://localhost/index.html");
  ASSERT_TRUE(own.has_value());
  EXPECT_EQ(own->origin(), "null");
}

}  // namespace
}  // namespace platform::url
