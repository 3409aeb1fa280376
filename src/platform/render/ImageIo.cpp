/*
 * Converts between PNG or JPEG data and RGBA pixels in memory, using stb for the codecs. stb works
 * from the top row down while the renderer keeps row 0 at the bottom, so both directions flip the
 * rows on the way through. Decoding expands to four channels and reports failure through a return
 * value and an error text. Bytes in memory pass signature and size checks before the full decode;
 * files go straight to the decoder.
 */
#include "platform/render/ImageIo.h"

// Static so another module's copy of stb can never clash with ours at link time.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <climits>
#include <cstring>
#include <initializer_list>

namespace vantor {

namespace {

// Takes stb's top-down pixels into `image` bottom-up, and frees them.
void TakeFlipped(stbi_uc* data, int w, int h, RgbaImage& image) {
    image.width = w;
    image.height = h;
    image.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    // With three rows, source row 0 lands in row 2, row 1 stays and row 2 lands in row 0.
    for (int y = 0; y < h; ++y)
        std::memcpy(image.rgba.data() + row * static_cast<std::size_t>(h - 1 - y), data + row * static_cast<std::size_t>(y), row);
    stbi_image_free(data);
}

std::string FailureReason() {
    const char* reason = stbi_failure_reason();
    return reason ? reason : "unreadable";
}

bool StartsWith(const std::uint8_t* data, std::size_t size, std::initializer_list<std::uint8_t> signature) {
    // The length is compared first, so memcmp does not read past a buffer shorter than the
    // signature.
    return size >= signature.size() && std::memcmp(data, signature.begin(), signature.size()) == 0;
}

}  // namespace

bool LoadImageFile(const std::filesystem::path& file, RgbaImage& image, std::string& error) {
    int w = 0, h = 0, channels = 0;
    // The final 4 asks stb for RGBA whatever the file holds; `channels` receives the file's own
    // count and is not used.
    stbi_uc* data = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    if (!data) {
        error = FailureReason();
        return false;
    }
    TakeFlipped(data, w, h, image);
    return true;
}

bool DecodeImage(const std::uint8_t* data, std::size_t size, RgbaImage& image, std::string& error) {
    const bool png = StartsWith(data, size, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    const bool jpeg = StartsWith(data, size, {0xFF, 0xD8, 0xFF});
    if (!png && !jpeg) {
        error = "not an image";
        return false;
    }
    // stb takes the length as an int, so a larger size would not survive the casts below.
    if (size > static_cast<std::size_t>(INT_MAX)) {
        error = "decode failure: too many bytes";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    // A small file may claim a huge picture; refuse it before the decoder allocates for it.
    if (stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels) &&
        (w > kMaxDecodedSide || h > kMaxDecodedSide)) {
        error = "too large: " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        return false;
    }
    // Data whose header the size probe could not read also gets here, and the decoder then
    // supplies the reason.
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (!pixels) {
        error = "decode failure: " + FailureReason();
        return false;
    }
    TakeFlipped(pixels, w, h, image);
    return true;
}

std::shared_ptr<Texture> DecodeTexture(const std::uint8_t* data, std::size_t size, std::string& error) {
    RgbaImage image;
    if (!DecodeImage(data, size, image, error)) return nullptr;
    auto texture = std::make_shared<Texture>("", image.width, image.height);
    texture->pixels = std::move(image.rgba);
    texture->channels = 4;
    return texture;
}

bool WritePng(const std::filesystem::path& file, int width, int height, const std::vector<std::uint8_t>& rgbaBottomUp) {
    // The check comes before any copying: the loop reads width * height * 4 bytes, so a shorter
    // buffer is refused, while a longer one is accepted and its tail ignored.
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
