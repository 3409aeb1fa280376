#pragma once
// Lays a label out: rich-text runs → code points → lines (wrapped at spaces, or inside a word
// that is wider than the rect) → glyph quads in the label's rect space, with best fit and
// vertical truncation. Pure apart from baking glyphs into the font's atlas.
//
// Metrics: fontSize is the em size in canvas units. A line is (ascent − descent + gap) ×
// lineSpacing tall; the block of n lines is ascent − descent + (n − 1) × that. Glyphs are
// baked at fontSize × pixelsPerUnit pixels so they stay sharp at the window's scale.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"
#include "platform/ui/TextAnchor.h"

namespace vantor {

class Font;

enum class HorizontalWrapMode { Wrap, Overflow };
// Truncate drops the lines that do not fit entirely inside the rect.
enum class VerticalWrapMode { Truncate, Overflow };

struct TextGenerationSettings {
    Font* font = nullptr;
    float fontSize = 14;
    float lineSpacing = 1;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    bool richText = true;
    Color color;
    // Best fit: the largest whole size in [minSize, maxSize] whose lines fit the rect without
    // splitting a word (minSize when none does); fontSize is then ignored.
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    Rect rect;
    float pixelsPerUnit = 1;
    // Off when only measuring: no glyph quads, nothing baked.
    bool emitGlyphs = true;
};

struct GeneratedGlyph {
    Vector2 min, max, uvMin, uvMax;
    Color color;          // the run's colour: a tag's, or the settings' colour
    bool tagged = false;  // coloured by a rich-text tag
};

struct GeneratedLine {
    std::string text;  // visible characters, without the trailing spaces
    float x = 0, baseline = 0, width = 0;
};

// A laid-out character of a drawn line (spaces included, newlines not).
struct GeneratedCharacter {
    std::size_t sourceIndex = 0;  // byte offset in the text given
    std::size_t line = 0;
    float x = 0, advance = 0;
};

struct GeneratedText {
    std::vector<GeneratedLine> lines;
    std::vector<GeneratedGlyph> glyphs;
    std::vector<GeneratedCharacter> characters;
    std::shared_ptr<Texture> texture;  // the atlas the glyph uvs refer to
    float fontSize = 0;                // the size used (best fit may change it)
    float ascent = 0, descent = 0, lineHeight = 0;
    Vector2 extent{0, 0};  // widest line and block height
    bool truncated = false;

    // Where a caret before the character at byte `sourceIndex` stands: x on the baseline.
    Vector2 CaretPosition(std::size_t sourceIndex) const;
};

class TextGenerator {
public:
    static GeneratedText Generate(std::string_view text, const TextGenerationSettings& settings);
    // The atlas pixel size glyphs of `fontSize` are baked at.
    static int AtlasPixelSize(float fontSize, float pixelsPerUnit);
};

}  // namespace vantor
