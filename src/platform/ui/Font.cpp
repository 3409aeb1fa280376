/*
 * Reads TrueType files and answers metric, glyph and bitmap questions about them through
 * stb_truetype. Load caches one font per path, and the constructor parses the bytes and records
 * whether that worked. The measuring calls then turn font units into pixels with one em-based
 * scale, so layout and baked bitmaps agree at equal sizes. Atlas hands out a per-size cache that
 * calls back into Rasterize for its pixels.
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "platform/ui/Font.h"

#include <fstream>
#include <iterator>
#include <spdlog/spdlog.h>

#include "platform/ui/GlyphAtlas.h"

namespace vantor {

struct Font::Impl {
    // Points into the font's bytes_ rather than holding a copy, so that buffer must stay alive and
    // unchanged as long as this is used.
    stbtt_fontinfo info{};
    bool valid = false;
};

namespace {
std::string& DefaultPathStorage() {
    static std::string path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return path;
}
}  // namespace

const std::string& Font::defaultPath() { return DefaultPathStorage(); }
void Font::defaultPath(std::string path) { DefaultPathStorage() = std::move(path); }

std::shared_ptr<Font> Font::Load(const std::string& path) {
    // Failures are cached too, so a missing font is reported once, not every frame.
    static std::map<std::string, std::shared_ptr<Font>> cache;
    // The key is the path as written, so two spellings of one file load two fonts. The cache's own
    // reference keeps a loaded font alive until the program ends.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<Font> font;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        spdlog::error("UI font '{}' cannot be opened, so texts using it draw nothing; the default font is in the "
                      "Debian package fonts-dejavu-core (apt-get install fonts-dejavu-core)",
                      path);
    } else {
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        font = std::make_shared<Font>(path, std::move(bytes));
        if (!font->valid()) {
            spdlog::error("UI font '{}' is not a TrueType font, so texts using it draw nothing; the default font is "
                          "in the Debian package fonts-dejavu-core",
                          path);
            font.reset();
        }
    }
    cache.emplace(path, font);
    return font;
}

Font::Font(std::string name, std::vector<unsigned char> bytes)
    : name_(std::move(name)), bytes_(std::move(bytes)), impl_(std::make_unique<Impl>()) {
    // With no bytes there is no header to read, so the font stays invalid and the queries return
    // zeros or empty results.
    if (bytes_.empty()) return;
    const int offset = stbtt_GetFontOffsetForIndex(bytes_.data(), 0);
    impl_->valid = offset >= 0 && stbtt_InitFont(&impl_->info, bytes_.data(), offset) != 0;
}

// Defined here because the unique_ptr members need the complete Impl and GlyphAtlas types to
// delete them.
Font::~Font() = default;

bool Font::valid() const { return impl_->valid; }

Font::VerticalMetrics Font::Metrics(float size) const {
    if (!impl_->valid) return {};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &gap);
    // The size is the em height: at 16 px a font with 2048 units per em scales by 16/2048, so an
    // ascent of 1900 units becomes about 14.8 px.
    const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
    return {static_cast<float>(ascent) * s, static_cast<float>(descent) * s, static_cast<float>(gap) * s};
}

int Font::GlyphIndex(char32_t cp) const {
    if (!impl_->valid) return 0;
    if (auto it = glyphIndex_.find(cp); it != glyphIndex_.end()) return it->second;
    const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp));
    // A missing glyph's 0 is stored as well, sparing repeated searches.
    glyphIndex_.emplace(cp, index);
    return index;
}

float Font::Advance(int glyph, float size) const {
    if (!impl_->valid) return 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
    return static_cast<float>(advance) * stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

float Font::Kerning(int left, int right, float size) const {
    if (!impl_->valid || left == 0 || right == 0) return 0;
    return static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, left, right)) *
           stbtt_ScaleForMappingEmToPixels(&impl_->info, size);
}

Font::Bitmap Font::Rasterize(int glyph, int pixelSize) const {
    Bitmap out;
    if (!impl_->valid) return out;
    const float s = stbtt_ScaleForMappingEmToPixels(&impl_->info, static_cast<float>(pixelSize));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&impl_->info, glyph, s, s, &x0, &y0, &x1, &y1);
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.left = x0;
    // stb_truetype's box has y pointing down: y0 = -12 and y1 = 3 give a height of 15 and a top 12
    // px above the baseline.
    out.top = -y0;
    if (out.width <= 0 || out.height <= 0) {
        out.width = out.height = 0;
        return out;
    }
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    stbtt_MakeGlyphBitmap(&impl_->info, out.pixels.data(), out.width, out.height, out.width, s, s, glyph);
    return out;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
    // The atlas keeps a reference to this font, and the unique_ptr keeps its address stable when
    // other sizes are added.
    auto& slot = atlases_[pixelSize];
    if (!slot) slot = std::make_unique<GlyphAtlas>(*this, pixelSize);
    return *slot;
}

}  // namespace vantor
