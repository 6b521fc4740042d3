#include "config/embedded_assets.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>

// The stream of the placeholder page, compressed when the program is built.
extern const unsigned char pelko_index_html_br[];
extern const std::size_t pelko_index_html_br_size;

namespace pelko::config {

namespace {

const std::array<EmbeddedAsset, 1>& builtin_assets() {
  static const std::array<EmbeddedAsset, 1> assets{{
      {"/index.html",
       std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(pelko_index_html_br),
                                     pelko_index_html_br_size)},
  }};
  return assets;
}

struct DecoderDeleter {
  void operator()(BrotliDecoderState* s) const { BrotliDecoderDestroyInstance(s); }
};

}  // namespace

std::optional<std::vector<std::uint8_t>> brotli_decode(std::span<const std::uint8_t> stream) {
  std::unique_ptr<BrotliDecoderState, DecoderDeleter> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr));
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> out;
  std::size_t available_in = stream.size();
  const std::uint8_t* next_in = stream.data();
  std::array<std::uint8_t, 4096> chunk;
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result = BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in,
                                                                     &available_out, &next_out, nullptr);
    out.insert(out.end(), chunk.data(), next_out);
    if (result == BROTLI_DECODER_RESULT_SUCCESS) {
      // Bytes after the end of the stream mean it is not the stream we stored.
      if (available_in != 0) return std::nullopt;
      return out;
    }
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;
  }
}

EmbeddedAssetTable::EmbeddedAssetTable(std::span<const EmbeddedAsset> assets,
                                       std::vector<webshell::CspHash> global_hashes,
                                       std::vector<PageCspHashes> page_hashes)
    : assets_(assets), global_hashes_(std::move(global_hashes)), page_hashes_(std::move(page_hashes)) {}

EmbeddedAssetTable EmbeddedAssetTable::builtin() { return EmbeddedAssetTable(builtin_assets(), {}, {}); }

std::optional<std::vector<std::uint8_t>> EmbeddedAssetTable::lookup(std::string_view path) const {
  for (const EmbeddedAsset& asset : assets_) {
    if (asset.path == path) return brotli_decode(asset.stored);
  }
  return std::nullopt;
}

std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> EmbeddedAssetTable::list() const {
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> out;
  for (const EmbeddedAsset& asset : assets_) out.emplace_back(asset.path, asset.stored);
  return out;
}

std::vector<webshell::CspHash> EmbeddedAssetTable::csp_hashes(std::string_view page) const {
  std::vector<webshell::CspHash> out = global_hashes_;
  for (const PageCspHashes& entry : page_hashes_) {
    if (entry.page == page) {
      out.insert(out.end(), entry.hashes.begin(), entry.hashes.end());
      break;
    }
  }
  return out;
}

}  // namespace pelko::config
