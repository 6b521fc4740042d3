// Tables of the pure parts: the installer name, the chunk decoder, the
// percent, the progress event's text and the embedding of the signer key.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "embedded_test_bytes.hpp"
#include "update/decode_update_chunk.hpp"
#include "update/installer_name.hpp"
#include "update/installer_start.hpp"
#include "update/update_progress.hpp"

namespace pelko {
namespace {

TEST(SanitizeInstallerName, KeepsTheLastStepsAllowedCharacters) {
  const std::string n128 = std::string(124, 'a') + ".exe";
  const std::string n129 = std::string(125, 'a') + ".exe";
  const struct {
    std::string in;
    std::optional<std::string> name;  // none: "bad installer name"
  } cases[] = {
      {"Quorel-Setup-1.2.exe", "Quorel-Setup-1.2.exe"},
      {"C:\\Users\\me\\Downloads\\Quorel Setup.EXE", "QuorelSetup.EXE"},
      {"../..\\../\\..//quorel.deb", "quorel.deb"},
      {"/tmp/x/../quorel.AppImage", "quorel.AppImage"},
      {"quorel.deb.", "quorel.deb"},
      {"..quorel.deb..", "quorel.deb"},
      {"q\xc3\xa9 (1)+[x].msi", "q1x.msi"},
      {"....", std::nullopt},
      {".", std::nullopt},
      {"", std::nullopt},
      {"dir/", std::nullopt},
      {"\xd9\x81\xd8\xa7.", std::nullopt},
      {n128, n128},
      {n129, std::nullopt},
      {"x/" + n128, n128},
      // The signature of the longest installer name is 4 bytes longer.
      {n128 + ".sig", n128 + ".sig"},
      {n128 + ".SIG", n128 + ".SIG"},
      {n129 + ".sig", std::nullopt},
      {std::string(125, 'a') + ".zip.sig", std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = sanitize_installer_name(c.in);
    if (c.name) {
      ASSERT_TRUE(got.ok()) << c.in << ": " << got.error();
      EXPECT_EQ(*got, *c.name) << c.in;
    } else {
      ASSERT_FALSE(got.ok()) << c.in << " gave " << *got;
      EXPECT_EQ(got.error(), "bad installer name") << c.in;
    }
  }
}

TEST(InstallerKind, ByTheLowerCasedEnding) {
  const struct {
    const char* name;
    std::optional<InstallerKind> kind;
    bool signature;
  } cases[] = {
      {"a.exe", InstallerKind::exe, false},
      {"QuorelSetup.EXE", InstallerKind::exe, false},
      {"a.Msi", InstallerKind::msi, false},
      {"Quorel.AppImage", InstallerKind::appimage, false},
      {"quorel_1.2_amd64.deb", InstallerKind::deb, false},
      {"quorel.zip", std::nullopt, false},
      {"exe", std::nullopt, false},
      {"quorel.deb.zip", std::nullopt, false},
      {"quorel.deb.sig", std::nullopt, true},
      {"Quorel.AppImage.SIG", std::nullopt, true},
      {"quorel.zip.sig", std::nullopt, false},
      {".sig", std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(installer_kind(c.name), c.kind) << c.name;
    EXPECT_EQ(is_installer_signature_name(c.name), c.signature) << c.name;
  }
}

TEST(InstallerCommand, ByKind) {
  const struct {
    const char* path;
    InstallerCommand command;
  } cases[] = {
      {"/t/pelko-update/Setup.EXE",
       {"cmd", {"/C", "start", "", "/t/pelko-update/Setup.EXE", "/S", "/UPDATE", "/R"}}},
      {"/t/pelko-update/a.msi", {"cmd", {"/C", "start", "", "/t/pelko-update/a.msi", "/S", "/UPDATE", "/R"}}},
      {"/t/pelko-update/Q.AppImage", {"/t/pelko-update/Q.AppImage", {}}},
      {"/t/pelko-update/q.deb", {"xdg-open", {"/t/pelko-update/q.deb"}}},
  };
  for (const auto& c : cases) {
    const InstallerCommand got = installer_command(c.path);
    EXPECT_EQ(got.program, c.command.program) << c.path;
    EXPECT_EQ(got.arguments, c.command.arguments) << c.path;
  }
}

TEST(DecodeUpdateChunk, Table) {
  std::string wrapped;
  std::string plain;
  for (int i = 0; i < 300; ++i) plain.push_back(static_cast<char>(i * 7));
  // The base64 text of `plain`, then the same broken into lines of 76.
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string encoded;
  for (std::size_t i = 0; i < plain.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(plain[i]) << 16) |
                       (static_cast<unsigned char>(plain[i + 1]) << 8) |
                       static_cast<unsigned char>(plain[i + 2]);
    for (int s = 18; s >= 0; s -= 6) encoded.push_back(alphabet[(v >> s) & 63]);
  }
  for (std::size_t i = 0; i < encoded.size(); i += 76) wrapped += encoded.substr(i, 76) + "\r\n";

  const struct {
    const char* name;
    std::string in;
    std::optional<std::string> out;  // none: "bad base64"
  } cases[] = {
      {"four symbols", "TWFu", "Man"},
      {"three symbols and =", "TWE=", "Ma"},
      {"two symbols", "TQ", "M"},
      {"two symbols and ==", "TQ==", "M"},
      {"one symbol", "T", ""},
      {"empty", "", ""},
      {"blanks, tabs and line breaks skipped", " T\tW\nF\ru ", "Man"},
      {"after = nothing is looked at", "TWFu=\xff-_!?TWFu", "Man"},
      {"= first", "=TWFu", ""},
      {"url-safe minus", "TWFu-", std::nullopt},
      {"url-safe underscore", "TW_u", std::nullopt},
      {"high byte", "TWFu\xc3\xa9", std::nullopt},
      {"nul byte", std::string("TW\0u", 4), std::nullopt},
      {"all symbols", "+/+/", "\xfb\xff\xbf"},
      {"wrapped every 76", wrapped, plain},
  };
  for (const auto& c : cases) {
    const auto got = decode_update_chunk(c.in);
    if (c.out) {
      ASSERT_TRUE(got.ok()) << c.name;
      EXPECT_EQ(*got, *c.out) << c.name;
    } else {
      ASSERT_FALSE(got.ok()) << c.name;
      EXPECT_EQ(got.error(), "bad base64") << c.name;
    }
  }
}

TEST(DecodeUpdateChunk, ReservesOnce) {
  for (const std::string& in :
       {std::string("TWFu"), std::string(4000, 'A'), std::string(1, 'A'), std::string()}) {
    const auto got = decode_update_chunk(in);
    ASSERT_TRUE(got.ok());
    EXPECT_GE(got->capacity(), in.size() / 4 * 3 + 3);
  }
}

TEST(UpdatePercent, RoundsHalfUpAndCaps) {
  const struct {
    std::uint64_t received, total;
    std::int32_t percent;
  } cases[] = {
      {0, 0, -1},      {5, 0, -1},           {1, 3, 33},         {2, 3, 67},  {1, 200, 1},
      {1, 201, 0},     {512, 2048, 25},      {3, 3, 100},        {4, 3, 100}, {0, 10, 0},
      {199, 200, 100}, {UINT64_MAX, 1, 100}, {1, UINT64_MAX, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(update_percent(c.received, c.total), c.percent) << c.received << "/" << c.total;
}

TEST(UpdateProgressJson, CompactInKeyOrder) {
  const struct {
    UpdateProgress progress;
    const char* json;
  } cases[] = {
      {{512, 2048, 25}, R"({"received":512,"total":2048,"percent":25})"},
      {{7, 0, -1}, R"({"received":7,"total":0,"percent":-1})"},
      {{UINT64_MAX, UINT64_MAX, 100},
       R"({"received":18446744073709551615,"total":18446744073709551615,"percent":100})"},
  };
  for (const auto& c : cases) EXPECT_EQ(update_progress_json(c.progress), c.json);
}

}  // namespace
}  // namespace pelko

namespace pelko {
namespace {

TEST(EmbeddedSignerKey, EveryByteOfTheFileComesOutUnchanged) {
  std::ifstream in(PELKO_EMBEDDED_TEST_FILE, std::ios::binary);
  std::ostringstream file;
  file << in.rdbuf();
  ASSERT_EQ(file.str().size(), 260u);
  EXPECT_EQ(std::string(kEmbeddedTestBytes), file.str());
}

}  // namespace
}  // namespace pelko
