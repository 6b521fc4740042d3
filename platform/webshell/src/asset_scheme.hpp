// The shell's own URI scheme: pages and files of the embedded assets.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>
#include <string_view>

namespace webshell::detail {

struct AppState;

inline constexpr std::string_view asset_scheme = "pelko-asset";

// The address of an embedded asset ("index.html" or "/index.html").
std::string asset_url(std::string_view path);

// True when `url` is an address of the asset scheme.
bool is_asset_url(std::string_view url);

// The MIME type served for an asset path, chosen by its extension.
std::string_view mime_type_for(std::string_view path);

// Registers the scheme on `context`, serving the assets of `app`.
void register_asset_scheme(WebKitWebContext* context, const std::shared_ptr<AppState>& app);

}  // namespace webshell::detail
