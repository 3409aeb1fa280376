#include "platform/render/ImageIo.h"

// Static so another module's copy of stb can never clash with ours at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cstring>

namespace vantor {

bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        error = reason ? reason : "unreadable";
        return false;
    }
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // PNG rows run top to bottom; textures keep row 0 at the bottom.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(h - 1 - y), data + row * static_cast<std::size_t>(y), row);
    stbi_image_free(data);
    return true;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp) {
    if (width <= 0 || height <= 0 || rgbaBottomUp.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return false;
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> topDown(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(topDown.data() + row * static_cast<std::size_t>(height - 1 - y),
                    rgbaBottomUp.data() + row * static_cast<std::size_t>(y), row);
    return stbi_write_png(file.string().c_str(), width, height, 4, topDown.data(), static_cast<int>(row)) != 0;
}

}  // namespace vantor
