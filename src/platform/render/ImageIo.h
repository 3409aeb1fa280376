#pragma once
// PNG in and out for the renderer: texture files and screenshots.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // row 0 at the bottom, like Texture::pixels and GL
};

// Decodes any PNG to RGBA. False, with the decoder's reason, when the file is missing or bad.
bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string& error);

// Writes RGBA pixels whose row 0 is the bottom one (as glReadPixels returns them).
bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp);

}  // namespace vantor
