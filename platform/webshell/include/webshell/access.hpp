// What the window shell asks the application's access authority before a
// page command runs.
#pragma once

#include <string_view>

namespace platform::url {
struct Url;
}

namespace webshell {

struct AccessRequest {
  std::string_view command;        // the command name exactly as the page sent it
  std::string_view window_label;   // label of the calling window
  std::string_view webview_label;  // label of the calling webview (same as the window's here)
  bool local = false;              // the page was served from the shell's own asset scheme
  std::string_view url;            // the calling document's full current address (remote pages)
  // `url` parsed, when the caller keeps it parsed already (the shell does,
  // once per change of address); none makes the check parse `url` itself.
  const platform::url::Url* parsed_url = nullptr;
};

class AccessAuthority {
 public:
  virtual ~AccessAuthority() = default;
  // True when the command may run for this caller. A refused command gets
  // "Command <name> not allowed by ACL" from the shell.
  virtual bool allows(const AccessRequest& request) const = 0;
};

// Refuses everything: the authority of a program without an access table.
class RefuseAllAuthority final : public AccessAuthority {
 public:
  bool allows(const AccessRequest&) const override { return false; }
};

}  // namespace webshell
