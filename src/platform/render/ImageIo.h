#pragma once
// Images in and out for the renderer: texture files, downloaded pictures and screenshots.
// Nothing here touches GL, so code without a GL context (downloads, tests) may use it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"

namespace vantor {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 at the bottom, like Texture::pixels and GL
};

// Decodes a PNG or JPEG file to RGBA. False, with the decoder's reason, when the file is missing or bad.
bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string& error);

// Decodes a PNG or JPEG held in memory (bytes from the network) to RGBA. Anything that does
// not start with a PNG or JPEG signature is refused before the decoder sees it, with the
// error "not an image"; a bad PNG or JPEG fails with "decode failure: " and the reason.
// Thread: any.
// Pictures wider or taller than kMaxDecodedSide are refused as "too large" unread.
inline constexpr int kMaxDecodedSide = 4096;
bool DecodeImage(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error);

// DecodeImage made into a texture the renderer uploads from its pixels (channels 4, row 0
// at the bottom, unnamed). nullptr, with the error, on failure.
std::shared_ptr<Texture> DecodeTexture(const std::uint8_t* data, std::size_t size, std::string& error);

// Writes RGBA pixels whose row 0 is the bottom one (as glReadPixels returns them).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);

}  // namespace vantor
