/*
 * Builds small PNG and JPEG files in memory, plus byte strings that are neither, and runs them
 * through DecodeImage and DecodeTexture. Good input is compared pixel by pixel with what was
 * encoded; bad input must return failure, leave the image without pixels and give an error that
 * starts with the expected words.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/ImageIo.h"
#include "support/ImageBytes.h"

using namespace vantor;

namespace {

// Goes through the iterators, so embedded zero bytes survive and a char such as \xFF becomes 255.
std::vector<std::uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(ImageDecode, PngComesOutRgbaWithTheBottomRowFirst) {
    // 2 x 2, top row red then green, bottom row blue then half-transparent white.
    const std::vector<std::uint8_t> topDown{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    const auto png = Bytes(test::EncodePng(2, 2, topDown));
    std::string error;
    auto texture = DecodeTexture(png.data(), png.size(), error);
    ASSERT_TRUE(texture) << error;
    EXPECT_EQ(texture->width(), 2);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(texture->channels, 4);
    // The last eight input bytes, blue and white, now lead. White stays 255 beside its alpha of
    // 128, so colours are not multiplied by alpha.
    EXPECT_EQ(texture->pixels,
              (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 255, 255, 128, 255, 0, 0, 255, 0, 255, 0, 255}));
}

TEST(ImageDecode, JpegDecodesToItsColour) {
    // A single flat colour keeps JPEG loss small and makes row order irrelevant here; the
    // tolerance of 6 below absorbs the rounding that remains.
    std::vector<std::uint8_t> topDown(16 * 8 * 4);
    for (std::size_t i = 0; i < topDown.size(); i += 4) {
        topDown[i] = 230;
        topDown[i + 1] = 120;
        topDown[i + 2] = 20;
        topDown[i + 3] = 255;
    }
    const auto jpeg = Bytes(test::EncodeJpeg(16, 8, topDown));
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(DecodeImage(jpeg.data(), jpeg.size(), image, error)) << error;
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 8);
    ASSERT_EQ(image.rgba.size(), topDown.size());
    for (std::size_t i = 0; i < image.rgba.size(); ++i) EXPECT_NEAR(image.rgba[i], topDown[i], 6) << "byte " << i;
}

TEST(ImageDecode, AnythingButPngOrJpegIsRefusedAndBrokenFilesFail) {
    const std::string png = test::EncodePng(1, 1, {1, 2, 3, 4});
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // The GIF passes its length explicitly because its zero bytes would otherwise end the string
    // early.
    const Case cases[] = {
        {"nothing", "", "not an image"},
        {"a web page", "<html><body>avatar</body></html>", "not an image"},
        {"a GIF", std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 13), "not an image"},
        {"a BMP", "BM" + std::string(60, '\0'), "not an image"},
        {"half a PNG signature", png.substr(0, 4), "not an image"},
        {"a PNG cut short", png.substr(0, png.size() / 2), "decode failure: "},
        {"a JPEG signature and noise", std::string("\xFF\xD8\xFF\xE0") + std::string(200, 'x'), "decode failure: "},
        // A few hundred bytes of file, but a side past the limit: never decoded.
        {"too wide", test::EncodePng(kMaxDecodedSide + 1, 1, std::vector<std::uint8_t>((kMaxDecodedSide + 1) * 4, 0)),
         "too large: 4097 x 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = Bytes(c.bytes);
        RgbaImage image;
        std::string error;
        EXPECT_FALSE(DecodeImage(bytes.data(), bytes.size(), image, error));
        // rfind from position 0 can match only at the start, so this is a prefix test that lets
        // detail follow "decode failure: ".
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(image.rgba.empty());
        EXPECT_FALSE(DecodeTexture(bytes.data(), bytes.size(), error));
    }
}
