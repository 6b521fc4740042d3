// test_open_window: opens a further window with a label and an address that
// the page chooses, so tests can call commands from windows of every label.
// The program's own window commands are not involved; this exists only in the
// test driver.
//
//   invoke("test_open_window", {label: "pelko-battle-1", url: "https://..."})
//     resolves with the label once the window is built, or rejects with the
//     shell's text (a duplicate label, an invalid address, ...).
#pragma once

#include "webshell/app.hpp"

namespace pelko::testdriver {

inline constexpr const char* kOpenWindowCommand = "test_open_window";

// Answers the call; the command name has already been matched.
void open_test_window(const webshell::Invoke& invoke);

}  // namespace pelko::testdriver
