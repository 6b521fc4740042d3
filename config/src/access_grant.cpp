#include "config/access_grant.hpp"

#include <set>

#include "config/app_commands.hpp"
#include "pelko/build_settings.hpp"

namespace pelko::config {

namespace {

constexpr std::string_view kDefaultSuffix = ":default";
constexpr std::string_view kAreaPrefix = "core:";

// References nest only through default sets; the depth bound stops a cycle.
constexpr int kMaxDepth = 8;

class Resolver {
 public:
  explicit Resolver(const CatalogMap& catalogs) : catalogs_(catalogs) {}

  std::optional<webshell::Error> add(const PermissionRef& ref, int depth = 0) {
    if (depth > kMaxDepth) return webshell::Error{"permission references nest too deeply at " + ref.owner};
    const auto catalog = catalogs_.find(ref.owner);
    if (catalog == catalogs_.end())
      return webshell::Error{"unknown permission catalogue `" + ref.owner + "`"};
    if (ref.identifier == "default") {
      if (!catalog->second.default_set) return webshell::Error{"`" + ref.owner + "` has no default set"};
      for (const std::string& member : catalog->second.default_set->members) {
        PermissionRef next{ref.owner, member};
        if (member.ends_with(kDefaultSuffix)) {
          next = {member.substr(0, member.size() - kDefaultSuffix.size()), "default"};
        }
        if (std::optional<webshell::Error> error = add(next, depth + 1)) return error;
      }
      return std::nullopt;
    }
    const auto entry = catalog->second.permissions.find(ref.identifier);
    if (entry == catalog->second.permissions.end()) {
      return webshell::Error{"unknown permission `" + ref.identifier + "` in `" + ref.owner + "`"};
    }
    for (const std::string& command : entry->second.allowed_commands) {
      if (std::optional<webshell::Error> error = key(ref.owner, command, allowed_)) return error;
    }
    for (const std::string& command : entry->second.denied_commands) {
      if (std::optional<webshell::Error> error = key(ref.owner, command, denied_)) return error;
    }
    return std::nullopt;
  }

  ResolvedGrant result() const {
    return ResolvedGrant{{allowed_.begin(), allowed_.end()}, {denied_.begin(), denied_.end()}};
  }

 private:
  static std::optional<webshell::Error> key(std::string_view owner, const std::string& command,
                                            std::set<std::string>& into) {
    if (owner == app_catalog_key) {
      into.insert(command);
    } else if (owner.starts_with(kAreaPrefix)) {
      into.insert("plugin:" + std::string(owner.substr(kAreaPrefix.size())) + "|" + command);
    } else {
      return webshell::Error{"no command key for catalogue `" + std::string(owner) + "`"};
    }
    return std::nullopt;
  }

  const CatalogMap& catalogs_;
  std::set<std::string> allowed_, denied_;
};

webshell::Result<webshell::AccessTable::Row> build_row(const Grant& grant) {
  std::vector<webshell::GrantOrigin> origins;
  if (grant.local) origins.emplace_back(webshell::LocalOrigin{});
  for (const std::string& text : grant.remote_origins) {
    webshell::Result<webshell::RemoteOrigin> origin = webshell::compile_remote_origin(text);
    if (!origin) return webshell::Error{origin.error()};
    origins.emplace_back(std::move(*origin));
  }
  webshell::AccessTable::Row row;
  for (webshell::GrantOrigin& origin : origins) {
    webshell::GrantContext context{std::move(origin), {}, {}, std::nullopt};
    for (const std::string& text : grant.window_patterns) {
      webshell::Result<webshell::GlobPattern> pattern = webshell::GlobPattern::compile(text);
      if (!pattern) return webshell::Error{pattern.error()};
      context.window_patterns.push_back(std::move(*pattern));
    }
    row.push_back(std::move(context));
  }
  return row;
}

webshell::Result<webshell::AccessTable> build_table(const std::vector<std::string>& keys,
                                                    const Grant& grant) {
  webshell::AccessTable table;
  for (const std::string& key : keys) {
    webshell::Result<webshell::AccessTable::Row> row = build_row(grant);
    if (!row) return webshell::Error{row.error()};
    table.insert(key, std::move(*row));
  }
  return table;
}

}  // namespace

Grant application_grant() {
  Grant grant;
  for (std::string_view command : app_commands) {
    grant.permissions.push_back({std::string(app_catalog_key), permission_identifier(true, command)});
  }
  grant.permissions.push_back({"core", "default"});
  grant.window_patterns = {"main", "pelko-battle-*", "private-*"};
  grant.local = true;
  grant.remote_origins = {
      std::string(pelko::build::service_base_url),
      "https://" + std::string(pelko::build::sibling_host),
      "https://*." + std::string(pelko::build::maker_domain),
  };
  return grant;
}

webshell::Result<ResolvedGrant> resolve_grant(const CatalogMap& catalogs, const Grant& grant) {
  Resolver resolver(catalogs);
  for (const PermissionRef& ref : grant.permissions) {
    if (std::optional<webshell::Error> error = resolver.add(ref)) return std::move(*error);
  }
  return resolver.result();
}

webshell::Result<AccessTables> build_access_tables(const CatalogMap& catalogs, const Grant& grant) {
  webshell::Result<ResolvedGrant> resolved = resolve_grant(catalogs, grant);
  if (!resolved) return webshell::Error{resolved.error()};
  webshell::Result<webshell::AccessTable> allowed = build_table(resolved->allowed, grant);
  if (!allowed) return webshell::Error{allowed.error()};
  webshell::Result<webshell::AccessTable> denied = build_table(resolved->denied, grant);
  if (!denied) return webshell::Error{denied.error()};
  return AccessTables{std::move(*allowed), std::move(*denied)};
}

}  // namespace pelko::config
