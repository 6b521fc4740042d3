#include "webshell/access_table.hpp"

namespace webshell {

namespace {

bool any_matches(const std::vector<GlobPattern>& patterns, std::string_view label) {
  for (const GlobPattern& pattern : patterns) {
    if (pattern.matches(label)) return true;
  }
  return false;
}

Error refusal(std::string_view command) {
  return Error{"Command " + std::string(command) + " not allowed by ACL"};
}

// The caller's address is parsed at most once per check, and only when a
// remote context needs it and the caller did not hand it over parsed.
class PageAddress {
 public:
  explicit PageAddress(const AccessRequest& request) : request_(request) {}
  const platform::url::Url* get() {
    if (request_.local) return nullptr;
    if (request_.parsed_url != nullptr) return request_.parsed_url;
    if (!parsed_) {
      parsed_ = true;
      url_ = platform::url::parse(request_.url);
    }
    return url_ ? &*url_ : nullptr;
  }

 private:
  const AccessRequest& request_;
  bool parsed_ = false;
  std::optional<platform::url::Url> url_;
};

// The webview label is tried first, then the window label.
bool labels_match(const GrantContext& context, const AccessRequest& request) {
  return any_matches(context.webview_patterns, request.webview_label) ||
         any_matches(context.window_patterns, request.window_label);
}

// A local context admits only local pages, a remote one only remote pages
// whose address its pattern matches.
template <class GetPage>
bool origin_matches(const GrantContext& context, const AccessRequest& request, GetPage get_page) {
  if (std::holds_alternative<LocalOrigin>(context.origin)) return request.local;
  if (request.local) return false;
  const platform::url::Url* page = get_page();
  return page != nullptr && std::get<RemoteOrigin>(context.origin).pattern->matches(*page);
}

// Labels go first: they are cheap, and the address is parsed only when a
// remote context gets that far.
bool admits(const GrantContext& context, const AccessRequest& request, PageAddress& page) {
  return labels_match(context, request) && origin_matches(context, request, [&page] { return page.get(); });
}

}  // namespace

Result<RemoteOrigin> compile_remote_origin(std::string_view pattern_text) {
  Result<std::shared_ptr<const UrlPattern>> pattern = UrlPattern::compile_origin(pattern_text);
  if (!pattern) return Error{pattern.error()};
  return RemoteOrigin{std::string(pattern_text), std::move(*pattern)};
}

bool AccessTable::insert(std::string command, Row contexts) {
  return rows_.try_emplace(std::move(command), std::move(contexts)).second;
}

const AccessTable::Row* AccessTable::find(std::string_view command) const {
  const auto it = rows_.find(command);
  return it == rows_.end() ? nullptr : &it->second;
}

bool context_admits(const GrantContext& context, const AccessRequest& request,
                    const platform::url::Url* page) {
  return labels_match(context, request) && origin_matches(context, request, [page] { return page; });
}

Result<GrantMatches> check_access(const AccessTable& allowed, const AccessTable& denied,
                                  const AccessRequest& request) {
  PageAddress page(request);
  if (const AccessTable::Row* refused = denied.find(request.command)) {
    for (const GrantContext& context : *refused) {
      if (admits(context, request, page)) return refusal(request.command);
    }
  }
  const AccessTable::Row* row = allowed.find(request.command);
  if (row == nullptr) {
    if (request.command == channel_fetch_command) return GrantMatches{};
    return refusal(request.command);
  }
  GrantMatches matches;
  matches.reserve(row->size());
  for (const GrantContext& context : *row) {
    if (admits(context, request, page)) matches.push_back(&context);
  }
  if (matches.empty()) return refusal(request.command);
  return matches;
}

}  // namespace webshell
