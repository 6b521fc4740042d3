// The assets built into the program, each stored as a brotli stream and
// decoded anew on every lookup, with their content-security-policy hashes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "webshell/context.hpp"

namespace pelko::config {

struct EmbeddedAsset {
  std::string_view path;                 // "/index.html"
  std::span<const std::uint8_t> stored;  // the brotli stream
};

struct PageCspHashes {
  std::string_view page;
  std::vector<webshell::CspHash> hashes;
};

class EmbeddedAssetTable final : public webshell::AssetProvider {
 public:
  EmbeddedAssetTable(std::span<const EmbeddedAsset> assets, std::vector<webshell::CspHash> global_hashes,
                     std::vector<PageCspHashes> page_hashes);

  // The program's own table: the placeholder page "/index.html", no hashes.
  static EmbeddedAssetTable builtin();

  void setup() override {}
  std::optional<std::vector<std::uint8_t>> lookup(std::string_view path) const override;
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> list() const override;
  std::vector<webshell::CspHash> csp_hashes(std::string_view page) const override;

 private:
  std::span<const EmbeddedAsset> assets_;
  std::vector<webshell::CspHash> global_hashes_;
  std::vector<PageCspHashes> page_hashes_;
};

// Decodes a whole brotli stream; none when it is not a valid, complete one.
std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream);

}  // namespace pelko::config
