#pragma once
// A TrueType font read with stb_truetype, shared per file. Glyphs are baked into one atlas
// per pixel size on first use. A font that cannot be read is null: the error is logged once
// per path and the labels using it draw nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantor {

class GlyphAtlas;

class Font {
public:
    struct VerticalMetrics {
        float ascent = 0, descent = 0, lineGap = 0;  // at the asked size; descent is negative
    };
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;  // box relative to the pen on the baseline, y up
        std::vector<std::uint8_t> pixels;  // rows top first
    };

    // DejaVu Sans from Debian's fonts-dejavu-core, unless changed.
    static const std::string& defaultPath();
    static void defaultPath(std::string path);
    static std::shared_ptr<Font> Load(const std::string& path);

    explicit Font(std::string name, std::vector<unsigned char> bytes);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    bool valid() const;
    VerticalMetrics Metrics(float size) const;
    // 0 when the font has no glyph for the code point.
    int GlyphIndex(char32_t codepoint) const;
    float Advance(int glyph, float size) const;
    float Kerning(int left, int right, float size) const;
    Bitmap Rasterize(int glyph, int pixelSize) const;
    GlyphAtlas& Atlas(int pixelSize);

private:
    struct Impl;
    std::string name_;
    std::vector<unsigned char> bytes_;
    std::unique_ptr<Impl> impl_;
    mutable std::unordered_map<char32_t, int> glyphIndex_;
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace vantor
