/*
 * Tables of inputs and results for the path helpers: normalizing, joining, resolving against a
 * base, and splitting off directory, name and extension.
 */
#include "builtin/path_ops.hpp"

#include <gtest/gtest.h>

namespace webshell::detail::builtin {
namespace {

// A .. removes the name before it. In a/../../b the first cancels a and the second has nothing
// left to remove, so it stays and gives ../b; right after the root it is dropped, as in /../x. An
// empty result becomes a dot.
TEST(PathOps, NormalizeTable) {
  struct Case {
    std::string in, out;
  } cases[] = {{"", "."},
               {".", "."},
               {"/", "/"},
               {"/a/./b/../c", "/a/c"},
               {"a//b/", "a/b"},
               {"../a", "../a"},
               {"a/../../b", "../b"},
               {"/../x", "/x"},
               {"./a/.", "a"},
               {"a/..", "."}};
  for (const Case& c : cases) EXPECT_EQ(normalize_path(c.in), c.out) << c.in;
}

TEST(PathOps, JoinResolveDirnameTable) {
  EXPECT_EQ(join_paths({"/a", "b", "../c"}), "/a/c");
  EXPECT_EQ(join_paths({"a", "", "b"}), "a/b");
  EXPECT_EQ(join_paths({}), ".");
  // The absolute /b discards /base and a, so only c is added to it.
  EXPECT_EQ(resolve_paths({"a", "/b", "c"}, "/base"), "/b/c");
  EXPECT_EQ(resolve_paths({"a", "../c"}, "/base"), "/base/c");
  EXPECT_EQ(resolve_paths({}, "/base"), "/base");
  struct Case {
    std::string in, out;
  } dirs[] = {{"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}, {"a", "."}, {"a/b/", "a"}};
  for (const Case& c : dirs) EXPECT_EQ(dirname_of(c.in), c.out) << c.in;
}

// The suffix to strip may be given with or without its dot, while extname comes back without one.
// A leading or trailing dot makes no extension, and a suffix equal to the whole name is not
// stripped, so txt stays txt.
TEST(PathOps, NamesAndExtensionsTable) {
  struct Case {
    std::string path;
    std::optional<std::string> ext;
    std::string base;
    std::optional<std::string> extname;
  } cases[] = {
      {"/a/b.txt", std::nullopt, "b.txt", "txt"},
      {"/a/b.txt", "txt", "b", "txt"},
      {"/a/b.txt", ".txt", "b", "txt"},
      {"/a/b.tar.gz", ".gz", "b.tar", "gz"},
      {"/a/.hidden", std::nullopt, ".hidden", std::nullopt},
      {"/a/noext", std::nullopt, "noext", std::nullopt},
      {"/a/dot.", std::nullopt, "dot.", std::nullopt},
      {"/a/b/", std::nullopt, "b", std::nullopt},
      {"txt", "txt", "txt", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(basename_of(c.path, c.ext), c.base) << c.path;
    EXPECT_EQ(extname_of(c.path), c.extname) << c.path;
  }
  EXPECT_TRUE(is_absolute_path("/x"));
  EXPECT_FALSE(is_absolute_path("x/y"));
  EXPECT_FALSE(is_absolute_path(""));
}

}  // namespace
}  // namespace webshell::detail::builtin
