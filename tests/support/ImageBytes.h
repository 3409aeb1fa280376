#pragma once
// PNG and JPEG files made in memory from RGBA pixels, for tests of decoders and downloads.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::test {

// `rgbaTopDown` holds width * height * 4 bytes, first row at the top (as files store them).
inline std::string EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown) {
    std::string out;
    stbi_write_png_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
                           &out, width, height, 4, rgbaTopDown.data(), width * 4);
    return out;
}

inline std::string EncodeJpeg(int width, int height, const std::vector<std::uint8_t>& rgbaTopDown, int quality = 95) {
    std::string out;
    stbi_write_jpg_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
                           &out, width, height, 4, rgbaTopDown.data(), quality);
    return out;
}

}  // namespace vantor::test
