#include "windows/panel_host.hpp"

#include "start_url.hpp"

namespace pelko {

PanelAddress check_panel_address(std::string_view address) {
  const auto panel = platform::url::parse(default_start_url());
  if (!panel) return {PanelAddressCheck::no_panel_address, {}};
  const auto parsed = platform::url::parse(address);
  if (!parsed) return {PanelAddressCheck::bad_address, {}};
  if (parsed->scheme != "https" || !parsed->has_host() || parsed->host != panel->host)
    return {PanelAddressCheck::foreign_host, {}};
  return {PanelAddressCheck::ok, parsed->serialize()};
}

}  // namespace pelko
