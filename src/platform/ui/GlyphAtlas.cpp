/*
 * Bakes glyphs on demand into a texture that grows upwards. Glyph looks in its map first, then
 * rasterizes through the font, asks Reserve for a place and copies the rows in. Reserve fills
 * shelves from left to right and calls Grow when the next shelf runs past the top.
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/ui/Font.h"

namespace vantor {

namespace {
constexpr int kPadding = 1;  // keeps filtered samples from bleeding into the neighbour
constexpr int kMaxSide = 4096;

int NextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

GlyphAtlas::GlyphAtlas(const Font& font, int pixelSize) : font_(font), pixelSize_(pixelSize) {
    // Starts twice as wide as tall: 40 px gives 320, rounded up to 512, so 512 by 256. The width
    // then stays fixed, and growth adds rows.
    const int side = std::clamp(NextPowerOfTwo(pixelSize * 8), 256, 2048);
    texture_ = std::make_shared<Texture>("UiGlyphAtlas " + font.name() + " " + std::to_string(pixelSize), side,
                                         side / 2);
    texture_->channels = 1;
    texture_->pixels.assign(static_cast<std::size_t>(side) * static_cast<std::size_t>(side / 2), 0);
}

const AtlasGlyph* GlyphAtlas::Glyph(int glyphIndex) {
    if (auto it = glyphs_.find(glyphIndex); it != glyphs_.end()) return &it->second;
    const Font::Bitmap bitmap = font_.Rasterize(glyphIndex, pixelSize_);
    AtlasGlyph g;
    g.width = bitmap.width;
    g.height = bitmap.height;
    g.left = bitmap.left;
    g.top = bitmap.top;
    // Blank glyphs such as a space take no room but are still cached with zero size. A failed
    // glyph is not cached, so it is rasterized again on the next request.
    if (g.width > 0 && !Reserve(g.width, g.height, g.x, g.y)) {
        if (!fullReported_) {
            spdlog::error("UI glyph atlas for '{}' at {} px is full; further glyphs are not drawn", font_.name(),
                          pixelSize_);
            fullReported_ = true;
        }
        return nullptr;
    }
    const int w = texture_->width();
    for (int row = 0; row < g.height; ++row) {
        // Bitmap rows run top down, the atlas bottom up.
        const std::uint8_t* src = bitmap.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(g.width);
        // With y = 20 and a height of 10, bitmap row 0 lands in atlas row 29 and row 9 in row 20.
        // The texture is read after Reserve because Grow may have replaced it.
        std::uint8_t* dst = texture_->pixels.data() +
                            static_cast<std::size_t>(g.y + g.height - 1 - row) * static_cast<std::size_t>(w) +
                            static_cast<std::size_t>(g.x);
        std::copy(src, src + g.width, dst);
    }
    if (g.width > 0) ++texture_->version;
    // Elements of an unordered_map keep their address through rehashing, so pointers returned
    // earlier stay valid as glyphs are added.
    return &glyphs_.emplace(glyphIndex, g).first->second;
}

bool GlyphAtlas::Reserve(int width, int height, int& x, int& y) {
    const int needW = width + kPadding, needH = height + kPadding;
    if (needW > texture_->width()) return false;
    for (;;) {
        // On a 256 px wide texture with shelfX_ at 250, a 10 px glyph needs 11 with padding, so it
        // opens a new shelf above the tallest glyph of the current one.
        if (shelfX_ + needW > texture_->width()) {
            shelfY_ += shelfHeight_;
            shelfX_ = 0;
            shelfHeight_ = 0;
        }
        if (shelfY_ + needH <= texture_->height()) break;
        if (texture_->height() >= kMaxSide) return false;
        Grow();
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += needW;
    shelfHeight_ = std::max(shelfHeight_, needH);
    return true;
}

void GlyphAtlas::Grow() {
    // Same width, twice the rows: rows grow upwards, so existing glyphs keep their place.
    const int w = texture_->width(), h = std::min(kMaxSide, texture_->height() * 2);
    auto bigger = std::make_shared<Texture>(texture_->name(), w, h);
    bigger->channels = 1;
    bigger->pixels = texture_->pixels;
    bigger->pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    // Counts on from the old version, so the replacement does not appear older than the texture it
    // succeeds.
    bigger->version = texture_->version + 1;
    texture_ = std::move(bigger);
}

}  // namespace vantor
