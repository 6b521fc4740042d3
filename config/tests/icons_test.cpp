#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "config/default_icon.hpp"

namespace pelko::config {
namespace {

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d.at(at) | (d.at(at + 1) << 8) | (d.at(at + 2) << 16) | (std::uint32_t{d.at(at + 3)} << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& d, std::size_t at) {
  return static_cast<std::uint16_t>(d.at(at) | (d.at(at + 1) << 8));
}
std::uint32_t be32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return (std::uint32_t{d.at(at)} << 24) | (d.at(at + 1) << 16) | (d.at(at + 2) << 8) | d.at(at + 3);
}

const std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

struct IcoImage {
  unsigned size;
  std::size_t offset, length;
};

std::vector<IcoImage> ico_directory(const std::vector<std::uint8_t>& ico) {
  std::vector<IcoImage> images;
  if (le16(ico, 0) != 0 || le16(ico, 2) != 1) return images;
  for (unsigned i = 0; i < le16(ico, 4); ++i) {
    const std::size_t e = 6 + 16 * i;
    images.push_back({ico.at(e) == 0 ? 256u : ico.at(e), le32(ico, e + 12), le32(ico, e + 8)});
  }
  return images;
}

// The 16-pixel image of the icon file as RGBA rows top to bottom, decoded
// from its 32-bit bottom-up BGRA bitmap.
std::vector<std::uint8_t> decode_ico_16(const std::vector<std::uint8_t>& ico) {
  for (const IcoImage& image : ico_directory(ico)) {
    if (image.size != 16) continue;
    const std::size_t at = image.offset;
    EXPECT_EQ(le32(ico, at), 40u);                        // BITMAPINFOHEADER
    EXPECT_EQ(le32(ico, at + 4), 16u);                    // width
    EXPECT_EQ(le32(ico, at + 8), 32u);                    // height, mask included
    EXPECT_EQ(le16(ico, at + 14), 32u);                   // bits per pixel
    EXPECT_EQ(image.length, 40u + 16 * 16 * 4 + 16 * 4);  // pixels and AND mask
    std::vector<std::uint8_t> rgba(16 * 16 * 4);
    for (std::size_t row = 0; row < 16; ++row) {
      for (std::size_t x = 0; x < 16; ++x) {
        const std::size_t src = at + 40 + ((15 - row) * 16 + x) * 4;
        const std::size_t dst = (row * 16 + x) * 4;
        rgba[dst] = ico.at(src + 2);
        rgba[dst + 1] = ico.at(src + 1);
        rgba[dst + 2] = ico.at(src);
        rgba[dst + 3] = ico.at(src + 3);
      }
    }
    return rgba;
  }
  ADD_FAILURE() << "no 16-pixel image";
  return {};
}

TEST(Icons, DefaultWindowIconIsTheIcoImage) {
  const webshell::Icon icon = default_window_icon();
  EXPECT_EQ(icon.width, 16u);
  EXPECT_EQ(icon.height, 16u);
  ASSERT_EQ(icon.rgba.size(), 1024u);
  EXPECT_EQ(icon.rgba[3], 0u);                       // the first pixel is fully transparent
  EXPECT_EQ(icon.rgba[(8 * 16 + 8) * 4 + 3], 255u);  // the middle is opaque
  const std::vector<std::uint8_t> decoded =
      decode_ico_16(read_file(PELKO_CONFIG_DIR "/desktop-icons/icon.ico"));
  ASSERT_EQ(decoded.size(), 1024u);
  EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), icon.rgba.begin()));
}

TEST(Icons, IcoHoldsSevenImages) {
  const std::vector<std::uint8_t> ico = read_file(PELKO_CONFIG_DIR "/desktop-icons/icon.ico");
  const std::vector<IcoImage> images = ico_directory(ico);
  std::vector<unsigned> sizes;
  for (const IcoImage& image : images) {
    sizes.push_back(image.size);
    ASSERT_LE(image.offset + image.length, ico.size());
    const bool png = std::memcmp(&ico[image.offset], kPngSignature, 8) == 0;
    SCOPED_TRACE(image.size);
    EXPECT_EQ(png, image.size == 256);
    if (!png) {
      EXPECT_EQ(le32(ico, image.offset + 4), image.size);
      EXPECT_EQ(le16(ico, image.offset + 14), 32u);
    }
  }
  EXPECT_EQ(sizes, (std::vector<unsigned>{16, 24, 32, 48, 64, 128, 256}));
}

TEST(Icons, BundlePngs) {
  struct Case {
    const char* file;
    std::uint32_t size;
  } cases[] = {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}, {"icon.png", 512}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::vector<std::uint8_t> png = read_file(std::string(PELKO_CONFIG_DIR "/desktop-icons/") + c.file);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), kPngSignature, 8), 0);
    EXPECT_EQ(std::memcmp(&png[12], "IHDR", 4), 0);
    EXPECT_EQ(be32(png, 16), c.size);
    EXPECT_EQ(be32(png, 20), c.size);
    EXPECT_EQ(png[24], 8u);  // bit depth
    EXPECT_EQ(png[25], 6u);  // RGBA
  }
}

}  // namespace
}  // namespace pelko::config
