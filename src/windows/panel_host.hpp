// Whether a page-given address may be opened as a panel window.
#pragma once

#include <string>
#include <string_view>

#include "platform/url/url.hpp"

namespace pelko {

enum class PanelAddressCheck { ok, no_panel_address, bad_address, foreign_host };

struct PanelAddress {
  PanelAddressCheck check = PanelAddressCheck::bad_address;
  std::string normalised;  // the parser's serialisation, when ok
};

// `address` must parse, use https and have the built-in panel address's host
// (in the parser's normalised form; port, path and query are not compared).
PanelAddress check_panel_address(std::string_view address);

}  // namespace pelko
