#pragma once
// The glyphs of one font at one pixel size, packed in shelves into a one-channel texture
// (row 0 at the bottom). Glyphs are baked the first time they are asked for, bumping the
// texture's version. When the texture is full a taller copy replaces it: whatever already
// drew with the old one keeps valid coordinates in it.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/core/Assets.h"

namespace vantor {

class Font;

struct AtlasGlyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas, pixels, y from the bottom
    int left = 0, top = 0;                    // box relative to the pen on the baseline, y up
};

class GlyphAtlas {
public:
    GlyphAtlas(const Font& font, int pixelSize);

    int pixelSize() const { return pixelSize_; }
    // Null when the glyph could not be placed (atlas at its largest).
    const AtlasGlyph* Glyph(int glyphIndex);
    const std::shared_ptr<Texture>& texture() const { return texture_; }

private:
    bool Reserve(int width, int height, int& x, int& y);
    void Grow();

    const Font& font_;
    int pixelSize_;
    std::shared_ptr<Texture> texture_;
    std::unordered_map<int, AtlasGlyph> glyphs_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    bool fullReported_ = false;
};

}  // namespace vantor
