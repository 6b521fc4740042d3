// Semantic versions (Semantic Versioning 2.0.0).
#pragma once

#include <string_view>

#include "webshell/context.hpp"
#include "webshell/result.hpp"

namespace pelko::config {

// "MAJOR.MINOR.PATCH", then an optional pre-release part after '-' and an
// optional build part after '+'. Numbers have no leading zeros and fit in
// 64 bits; identifiers are non-empty runs of [0-9A-Za-z-].
webshell::Result<webshell::SemVer> parse_semver(std::string_view text);

}  // namespace pelko::config
