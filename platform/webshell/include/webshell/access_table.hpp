// The access table: for every page command that a page may call, the grant
// contexts under which it may, and the check the shell runs before a command
// reaches its handler.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webshell/access.hpp"
#include "webshell/glob_pattern.hpp"
#include "webshell/result.hpp"
#include "webshell/url_pattern.hpp"

namespace webshell {

// Pages served from the shell's own asset scheme.
struct LocalOrigin {};

// Pages whose current address matches a URL pattern.
struct RemoteOrigin {
  std::string pattern_text;                   // exactly as written in the grant
  std::shared_ptr<const UrlPattern> pattern;  // compiled with the origin fill-ins
};

using GrantOrigin = std::variant<LocalOrigin, RemoteOrigin>;

struct GrantContext {
  GrantOrigin origin;
  std::vector<GlobPattern> window_patterns;   // against the calling window's label
  std::vector<GlobPattern> webview_patterns;  // against the calling webview's label
  std::optional<std::uint64_t> scope_key;     // into the command scopes
};

// Compiles a remote origin of a grant (the path, query and fragment fill-ins
// included).
Result<RemoteOrigin> compile_remote_origin(std::string_view pattern_text);

// Rows keyed by command name, compared byte by byte; lookup is by exact bytes.
class AccessTable {
 public:
  using Row = std::vector<GrantContext>;
  using Rows = std::map<std::string, Row, std::less<>>;

  // Adds a row. A name that has a row already keeps it: false, nothing changes.
  bool insert(std::string command, Row contexts);
  const Row* find(std::string_view command) const;

  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  Rows::const_iterator begin() const { return rows_.begin(); }
  Rows::const_iterator end() const { return rows_.end(); }

 private:
  Rows rows_;
};

// The shell's own command for fetching channel data, which passes the check
// without a row.
inline constexpr std::string_view channel_fetch_command = "plugin:__PELKO_IPC__|fetch_channel_data";

// The contexts of a row that admitted a call, in row order.
using GrantMatches = std::vector<const GrantContext*>;

// Whether one grant context admits the caller: origin and labels. `page` is
// the caller's address parsed, or none when it is local or does not parse.
bool context_admits(const GrantContext& context, const AccessRequest& request,
                    const platform::url::Url* page);

// The access check. The denied table goes first: a matching context there
// refuses. Then the command's row in `allowed`: every context that admits the
// caller, in order. A refusal is an error with the text
// "Command <name> not allowed by ACL".
Result<GrantMatches> check_access(const AccessTable& allowed, const AccessTable& denied,
                                  const AccessRequest& request);

// An access authority over an access table and its table of denied commands.
class AccessTableAuthority : public AccessAuthority {
 public:
  AccessTableAuthority(AccessTable allowed, AccessTable denied)
      : allowed_(std::move(allowed)), denied_(std::move(denied)) {}

  bool allows(const AccessRequest& request) const override { return check(request).ok(); }
  Result<GrantMatches> check(const AccessRequest& request) const {
    return check_access(allowed_, denied_, request);
  }

  const AccessTable& allowed() const { return allowed_; }
  const AccessTable& denied() const { return denied_; }

 private:
  AccessTable allowed_;
  AccessTable denied_;
};

}  // namespace webshell
