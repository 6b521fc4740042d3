#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "config/embedded_assets.hpp"

namespace pelko::config {
namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Reads a brotli stream's bits, least significant first.
class BitReader {
 public:
  explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}
  unsigned read(unsigned count) {
    unsigned value = 0;
    for (unsigned i = 0; i < count; ++i, ++bit_) {
      value |= ((data_[bit_ / 8] >> (bit_ % 8)) & 1u) << i;
    }
    return value;
  }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t bit_ = 0;
};

TEST(EmbeddedAssets, LookupDecodesThePlaceholderPage) {
  const EmbeddedAssetTable table = EmbeddedAssetTable::builtin();
  std::optional<std::vector<std::uint8_t>> page = table.lookup("/index.html");
  ASSERT_TRUE(page.has_value());
  ASSERT_EQ(page->size(), 472u);
  const std::string text(page->begin(), page->end());
  EXPECT_EQ(text, read_file(PELKO_CONFIG_DIR "/dist-stub/index.html"));
  EXPECT_TRUE(text.starts_with("<!doctype html>\n<!--"));
  EXPECT_NE(text.find("placeholder"), std::string::npos);
  EXPECT_TRUE(text.ends_with("-->\n<html><body></body></html>\n"));
}

TEST(EmbeddedAssets, UnknownPathsGiveNone) {
  const EmbeddedAssetTable table = EmbeddedAssetTable::builtin();
  for (std::string_view path :
       {"/", "", "index.html", "/INDEX.HTML", "/index.html ", "/index.htm", "//index.html"}) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(table.lookup(path).has_value());
  }
}

TEST(EmbeddedAssets, ListingGivesTheStoredStream) {
  const EmbeddedAssetTable table = EmbeddedAssetTable::builtin();
  const auto entries = table.list();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, "/index.html");
  const std::span<const std::uint8_t> stored = entries[0].second;
  EXPECT_EQ(stored.size(), 272u);
  EXPECT_EQ(brotli_decode(stored), table.lookup("/index.html"));

  // A 22-bit window and one last meta-block that holds all 472 bytes.
  BitReader bits(stored);
  ASSERT_EQ(bits.read(1), 1u);
  EXPECT_EQ(17 + bits.read(3), 22u);
  EXPECT_EQ(bits.read(1), 1u);  // ISLAST
  EXPECT_EQ(bits.read(1), 0u);  // not empty
  const unsigned nibbles = bits.read(2);
  ASSERT_LT(nibbles, 3u);
  EXPECT_EQ(bits.read(4 * (nibbles + 4)) + 1, 472u);
}

TEST(EmbeddedAssets, DamagedStreamsDoNotDecode) {
  const std::span<const std::uint8_t> stored = EmbeddedAssetTable::builtin().list()[0].second;
  EXPECT_FALSE(brotli_decode(stored.first(stored.size() - 1)).has_value());
  std::vector<std::uint8_t> longer(stored.begin(), stored.end());
  longer.push_back(0);
  EXPECT_FALSE(brotli_decode(longer).has_value());
}

TEST(EmbeddedAssets, CspHashes) {
  const EmbeddedAssetTable builtin = EmbeddedAssetTable::builtin();
  EXPECT_TRUE(builtin.csp_hashes("/index.html").empty());
  EXPECT_TRUE(builtin.csp_hashes("/other.html").empty());

  using Kind = webshell::CspHash::Kind;
  const EmbeddedAssetTable table({}, {{Kind::script, "'sha256-g'"}},
                                 {{"/a.html", {{Kind::style, "'sha256-a'"}}}, {"/b.html", {}}});
  struct Case {
    std::string_view page;
    std::vector<std::string> values;
  } cases[] = {
      {"/a.html", {"'sha256-g'", "'sha256-a'"}},
      {"/b.html", {"'sha256-g'"}},
      {"/c.html", {"'sha256-g'"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.page);
    std::vector<std::string> values;
    for (const webshell::CspHash& hash : table.csp_hashes(c.page)) values.push_back(hash.value);
    EXPECT_EQ(values, c.values);
  }
}

}  // namespace
}  // namespace pelko::config
