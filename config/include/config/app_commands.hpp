// The application's own page commands, in ascending byte order: the commands
// of the "__app-acl__" permission catalogue and the bare-named rows of the
// access table.
#pragma once

#include <array>
#include <string_view>

namespace pelko::config {

inline constexpr std::array<std::string_view, 20> app_commands{
    "pelko_app_ready",
    "pelko_gate_open",
    "pelko_gate_show",
    "pelko_open_app_window",
    "pelko_open_window",
    "pelko_signin_forget",
    "pelko_signin_forget_here",
    "pelko_signin_mint",
    "pelko_signin_share",
    "pelko_signin_state",
    "pelko_update_begin",
    "pelko_update_chunk",
    "pelko_update_install",
    "pelko_window_ctl",
    "rilo_devtools",
    "rilo_private_window",
    "rilo_set_options",
    "tts_available",
    "tts_speak",
    "tts_stop",
};

}  // namespace pelko::config
