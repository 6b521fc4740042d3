// The document that made a page call, as the shell knows it: by the address
// that document reported itself (see the page API script for why that is
// the address to trust), parsed once each time it changes.
#pragma once

#include <optional>
#include <string>

#include "platform/url/url.hpp"

namespace webshell {

struct CallerPage {
  std::string document;                   // the page API's id of the calling document
  std::string address;                    // that document's full current address
  bool local = false;                     // served from the shell's own asset scheme
  std::optional<platform::url::Url> url;  // the address parsed; none when it does not parse
};

}  // namespace webshell
