// URL patterns in the constructor-string form of the URL Pattern standard,
// for the remote origins of the access table. This shell supports literal
// components and "*" wildcards (a "*." host prefix included); named groups,
// regular expressions, groups in braces, modifiers and escapes are refused
// with a compile error.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/url.hpp"
#include "webshell/result.hpp"

namespace webshell {

class UrlPattern {
 public:
  // One component: literal text with "*" wildcards, kept canonical so that
  // it compares with the parts of a parsed address.
  class Component {
   public:
    explicit Component(std::string pattern);
    bool matches(std::string_view value) const;
    const std::string& pattern() const { return pattern_; }

   private:
    std::string pattern_;
    std::vector<std::string> pieces_;  // the literal text between the stars
    bool any_ = false;                 // "*" alone: every value matches
  };

  // Compiles a constructor string as the standard reads it: components not
  // written match anything, and the port is the default one when a host is
  // written without a port.
  static Result<std::shared_ptr<const UrlPattern>> compile(std::string_view text);

  // Compiles a remote origin of a grant: before compiling, an absent, empty
  // or "/" path becomes "*", and an absent or empty query or fragment "*".
  static Result<std::shared_ptr<const UrlPattern>> compile_origin(std::string_view text);

  // Whether the address (the page's full current address) matches. Text
  // that is no valid URL matches nothing.
  bool matches(std::string_view address) const;
  bool matches(const platform::url::Url& address) const;

  const Component& protocol() const { return protocol_; }
  const Component& username() const { return username_; }
  const Component& password() const { return password_; }
  const Component& hostname() const { return hostname_; }
  const Component& port() const { return port_; }
  const Component& pathname() const { return pathname_; }
  const Component& search() const { return search_; }
  const Component& hash() const { return hash_; }

 private:
  UrlPattern(Component protocol, Component username, Component password, Component hostname, Component port,
             Component pathname, Component search, Component hash)
      : protocol_(std::move(protocol)),
        username_(std::move(username)),
        password_(std::move(password)),
        hostname_(std::move(hostname)),
        port_(std::move(port)),
        pathname_(std::move(pathname)),
        search_(std::move(search)),
        hash_(std::move(hash)) {}

  static Result<std::shared_ptr<const UrlPattern>> build(std::string_view text, bool fill_in);

  Component protocol_, username_, password_, hostname_, port_, pathname_, search_, hash_;
};

}  // namespace webshell
