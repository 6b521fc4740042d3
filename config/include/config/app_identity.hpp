// The application's configuration values and identity.
#pragma once

#include <string_view>

#include "webshell/context.hpp"
#include "webshell/result.hpp"

namespace pelko::config {

inline constexpr std::string_view identifier = "io.pelko.desktop.quorel";
inline constexpr std::string_view product_name = "Pelko-quorel";
inline constexpr std::string_view version = "1.1.0";
inline constexpr std::string_view frontend_dist = "../dist-stub";
inline constexpr std::string_view authors = "Pelko";
inline constexpr std::string_view description = "Pelko desktop standalone \u2014 quorel";
inline constexpr std::string_view package_name = "pelko_quorel";

// The configuration: the values above, the five bundle icons as absolute
// paths of the build machine, no publisher, the page API on.
webshell::AppConfig make_app_config();

// The identity built from the configuration; an error when its version text
// is no semantic version.
webshell::Result<webshell::AppIdentity> make_app_identity(const webshell::AppConfig& config);

}  // namespace pelko::config
