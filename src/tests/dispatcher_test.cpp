/*
 * Checks the command table from both sides: the rows themselves, and the lookup by name, which is
 * asked for near misses.
 */
#include "dispatcher.hpp"

#include <gtest/gtest.h>

#include <set>

namespace pelko {
namespace {

TEST(CommandTable, HasTheSeventeenRowsWithTheirKinds) {
  const std::set<std::string_view> tasks{"pelko_window_ctl",    "pelko_open_window",
                                         "pelko_signin_mint",   "pelko_signin_share",
                                         "pelko_signin_forget", "pelko_signin_forget_here"};
  // Equal names collapse in a set, so 17 counts distinct names: 17 rows with one name repeated
  // would give 16.
  std::set<std::string_view> names;
  for (const CommandRow& row : command_table()) {
    names.insert(row.name);
    EXPECT_EQ(row.kind == CommandKind::task, tasks.contains(row.name)) << row.name;
    EXPECT_NE(row.body, nullptr);
  }
  EXPECT_EQ(names.size(), 17u);
}

TEST(CommandTable, MatchesWholeNamesOnly) {
  EXPECT_NE(find_command("pelko_gate_show"), nullptr);
  // Another prefix, other letter case, a trailing blank and a cut-off name each rule out a looser
  // comparison.
  for (const char* name : {"rilo_devtools", "rilo_private_window", "rilo_set_options", "PELKO_GATE_SHOW",
                           "pelko_gate_show ", "pelko_gate", "", "plugin:event|listen"})
    EXPECT_EQ(find_command(name), nullptr) << name;
}

}  // namespace
}  // namespace pelko
