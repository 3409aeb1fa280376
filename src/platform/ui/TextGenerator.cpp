/*
 * Turns a string into positioned lines, per-character pen positions and textured quads. Generate
 * decodes the text once into a flat Char array, and BreakLines cuts that array into index spans;
 * best fit repeats this at several sizes before a final pass at the chosen one. Truncation,
 * alignment, character positions and quads all work from those final spans. The quad loops must
 * visit characters in the same order as the position loop, because they find their pen positions
 * by a running count. y grows upwards, and the block is laid down from its top edge.
 */
#include "platform/ui/TextGenerator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/Font.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/RichTextParser.h"
#include "platform/ui/Utf8.h"

namespace vantor {

namespace {

// Tolerance in canvas units for the width and height tests, so float rounding does not wrap or
// drop a line when the rect is exactly as large as the text.
constexpr float kFitSlack = 0.01f;

struct Char {
    char32_t cp;
    int glyph;
    Color color;
    std::size_t source;
    bool tagged;
};

// Half-open range of Char indices. The space a line was broken at belongs to neither neighbour;
// other trailing spaces stay in the range.
struct Span {
    std::size_t begin, end;  // characters, newline excluded
    float width;             // without trailing spaces
};

struct Breaks {
    std::vector<Span> lines;
    // Set when a word had to be cut because it is wider than the line; best fit rejects such a
    // size.
    bool splitWord = false;
    float widest = 0;
};

// With rich text off the whole string is one untagged run at offset 0, so both cases share the
// loop. Dropping carriage returns makes a CR LF pair break the line once.
std::vector<Char> Decode(std::string_view text, const TextGenerationSettings& s) {
    std::vector<RichTextRun> runs;
    if (s.richText)
        runs = ParseRichText(text, s.color);
    else
        runs.push_back({std::string(text), s.color, 0, false});
    std::vector<Char> out;
    for (const RichTextRun& run : runs) {
        for (std::size_t i = 0; i < run.text.size();) {
            const std::size_t at = i;
            const char32_t cp = utf8::Decode(run.text, i);
            // Broken bytes decode as U+FFFD; drawing them as boxes helps nobody on a phone.
            if (cp == '\r' || cp == utf8::kReplacement) continue;
            const int glyph = cp == '\n' ? 0 : s.font->GlyphIndex(cp);
            // A code point the font lacks takes no room and draws nothing.
            if (cp != '\n' && glyph == 0) continue;
            out.push_back({cp, glyph, run.color, run.sourceOffset + at, run.tagged});
        }
    }
    return out;
}

// A line's first character gets no kerning, so an advance depends on where its line begins and
// must be measured again when a break moves that point.
float Advance(const Font& font, const std::vector<Char>& chars, std::size_t i, std::size_t lineBegin, float size) {
    float a = font.Advance(chars[i].glyph, size);
    if (i > lineBegin) a += font.Kerning(chars[i - 1].glyph, chars[i].glyph, size);
    return a;
}

float TrimmedWidth(const Font& font, const std::vector<Char>& chars, std::size_t begin, std::size_t end, float size) {
    while (end > begin && chars[end - 1].cp == ' ') --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += Advance(font, chars, i, begin, size);
    return w;
}

// Greedy wrap at the last space seen. With advances of 10 and a maxWidth of 40, "aa bb" reaches 50
// at the second b, so the line [0, 2) is pushed, begin becomes 3, the first b is summed again to
// 10 and the second b brings the new line to 20.
Breaks BreakLines(const Font& font, const std::vector<Char>& chars, float size, float maxWidth) {
    Breaks out;
    auto push = [&](std::size_t b, std::size_t e) {
        const float w = TrimmedWidth(font, chars, b, e, size);
        out.lines.push_back({b, e, w});
        out.widest = std::max(out.widest, w);
    };
    std::size_t begin = 0;
    std::size_t lastSpace = std::numeric_limits<std::size_t>::max();
    float width = 0;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        if (chars[i].cp == '\n') {
            push(begin, i);
            begin = i + 1;
            width = 0;
            lastSpace = std::numeric_limits<std::size_t>::max();
            continue;
        }
        const float a = Advance(font, chars, i, begin, size);
        // Spaces may hang past the edge; anything else that would cross it starts a new line.
        if (chars[i].cp != ' ' && i > begin && width + a > maxWidth + kFitSlack) {
            if (lastSpace != std::numeric_limits<std::size_t>::max() && lastSpace >= begin) {
                push(begin, lastSpace);
                begin = lastSpace + 1;
            } else {
                push(begin, i);
                begin = i;
                out.splitWord = true;
            }
            lastSpace = std::numeric_limits<std::size_t>::max();
            width = 0;
            for (std::size_t k = begin; k < i; ++k) width += Advance(font, chars, k, begin, size);
            // i is past the old begin here, so it cannot drop below zero, and each break moves
            // begin forward, so the loop ends.
            i -= 1;  // measure this character again at the head of its new line
            continue;
        }
        if (chars[i].cp == ' ') lastSpace = i;
        width += a;
    }
    // Also runs for empty text, which therefore still has one empty line to place a caret on.
    push(begin, chars.size());
    return out;
}

// Line gap and spacing count only between lines: ascent 11, descent -3 and lineHeight 16 give 14
// for one line and 46 for three.
float BlockHeight(std::size_t lines, float ascent, float descent, float lineHeight) {
    return lines == 0 ? 0 : ascent - descent + static_cast<float>(lines - 1) * lineHeight;
}

}  // namespace

// Relies on source offsets rising through characters. An offset that has no character of its own,
// such as one inside a tag, takes the next laid-out character; one past the end takes the last
// character's trailing edge.
Vector2 GeneratedText::CaretPosition(std::size_t sourceIndex) const {
    for (const GeneratedCharacter& c : characters)
        if (c.sourceIndex >= sourceIndex) return {c.x, lines[c.line].baseline};
    if (!characters.empty()) {
        const GeneratedCharacter& last = characters.back();
        return {last.x + last.advance, lines[last.line].baseline};
    }
    if (!lines.empty()) return {lines.front().x, lines.front().baseline};
    return {0, 0};
}

// Rounds to a whole pixel and clamps: 14 at 1.5 pixels per unit gives 21, while 400 at 2 gives
// 512.
int TextGenerator::AtlasPixelSize(float fontSize, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(std::lround(fontSize * pixelsPerUnit)), 1, 512);
}

GeneratedText TextGenerator::Generate(std::string_view text, const TextGenerationSettings& s) {
    GeneratedText out;
    if (!s.font || !s.font->valid()) return out;
    const std::vector<Char> chars = Decode(text, s);
    const Font& font = *s.font;
    const bool wrap = s.horizontalOverflow == HorizontalWrapMode::Wrap;
    // An infinite width never triggers a wrap, so lines then end only at newlines.
    const float maxWidth = wrap ? s.rect.width : std::numeric_limits<float>::infinity();

    auto layoutAt = [&](float size, Font::VerticalMetrics& m, float& lineHeight) {
        m = font.Metrics(size);
        lineHeight = (m.ascent - m.descent + m.lineGap) * s.lineSpacing;
        return BreakLines(font, chars, size, maxWidth);
    };

    float size = s.fontSize;
    Font::VerticalMetrics m;
    float lineHeight = 0;
    Breaks breaks;
    if (s.bestFit) {
        int lo = std::max(1, s.minSize), hi = std::max(lo, s.maxSize), best = lo;
        // Binary search that takes every size below a fitting one to fit as well. For 10 to 40 it
        // tries 25, then 33 if 25 fits or 17 if not; best stays at the minimum when nothing fits.
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const Breaks b = layoutAt(static_cast<float>(mid), m, lineHeight);
            const bool fits = !b.splitWord && b.widest <= s.rect.width + kFitSlack &&
                              BlockHeight(b.lines.size(), m.ascent, m.descent, lineHeight) <= s.rect.height + kFitSlack;
            if (fits) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        size = static_cast<float>(best);
    }
    if (!(size > 0)) return out;
    // Needed after best fit too, since m and lineHeight still hold the values of the last size
    // tried, which need not be the best one.
    breaks = layoutAt(size, m, lineHeight);

    std::size_t shown = breaks.lines.size();
    if (s.verticalOverflow == VerticalWrapMode::Truncate)
        while (shown > 0 && BlockHeight(shown, m.ascent, m.descent, lineHeight) > s.rect.height + kFitSlack) --shown;
    out.truncated = shown < breaks.lines.size();
    out.fontSize = size;
    out.ascent = m.ascent;
    out.descent = m.descent;
    out.lineHeight = lineHeight;

    const float blockHeight = BlockHeight(shown, m.ascent, m.descent, lineHeight);
    // For a rect at y 0 of height 100 and a block of 40, the top lands at 100 for upper, 70 for
    // middle and 40 for lower.
    const float blockTop =
        s.rect.y + s.rect.height - (s.rect.height - blockHeight) * VerticalFractionFromTop(s.alignment);
    const float hFraction = HorizontalFraction(s.alignment);
    out.extent = {0, blockHeight};

    for (std::size_t li = 0; li < shown; ++li) {
        const Span& span = breaks.lines[li];
        GeneratedLine line;
        line.width = span.width;
        line.x = s.rect.x + (s.rect.width - span.width) * hFraction;
        line.baseline = blockTop - m.ascent - static_cast<float>(li) * lineHeight;
        float pen = line.x;
        // Trailing spaces are left out of the line's text but still get a character entry, so a
        // caret can stand after them.
        std::size_t visibleEnd = span.end;
        while (visibleEnd > span.begin && chars[visibleEnd - 1].cp == ' ') --visibleEnd;
        for (std::size_t i = span.begin; i < span.end; ++i) {
            const float a = Advance(font, chars, i, span.begin, size);
            out.characters.push_back({chars[i].source, li, pen, a});
            if (i < visibleEnd) utf8::Append(line.text, chars[i].cp);
            pen += a;
        }
        out.extent.x = std::max(out.extent.x, line.width);
        out.lines.push_back(std::move(line));
    }

    if (!s.emitGlyphs) return out;
    // Bake everything first, so every uv below refers to the same atlas texture.
    const int pixels = AtlasPixelSize(size, s.pixelsPerUnit);
    GlyphAtlas& atlas = s.font->Atlas(pixels);
    // One entry per laid-out character, null for spaces, so that baked[k] and out.characters[k]
    // describe the same character.
    std::vector<const AtlasGlyph*> baked;
    baked.reserve(out.characters.size());
    for (std::size_t li = 0; li < shown; ++li)
        for (std::size_t i = breaks.lines[li].begin; i < breaks.lines[li].end; ++i)
            baked.push_back(chars[i].cp == ' ' ? nullptr : atlas.Glyph(chars[i].glyph));
    out.texture = atlas.texture();
    const float texW = static_cast<float>(out.texture->width()), texH = static_cast<float>(out.texture->height());
    // Uses the real baked size, not 1 / pixelsPerUnit, because that size was rounded and clamped:
    // 15 at 1.5 bakes at 23 pixels, so the scale is 15 / 23.
    const float toUnits = size / static_cast<float>(pixels);
    std::size_t k = 0;
    for (std::size_t li = 0; li < shown; ++li) {
        for (std::size_t i = breaks.lines[li].begin; i < breaks.lines[li].end; ++i, ++k) {
            const AtlasGlyph* g = baked[k];
            if (!g || g->width == 0) continue;
            const GeneratedCharacter& c = out.characters[k];
            const Vector2 min{c.x + static_cast<float>(g->left) * toUnits,
                              out.lines[li].baseline + static_cast<float>(g->top - g->height) * toUnits};
            const Vector2 max = min + Vector2(static_cast<float>(g->width), static_cast<float>(g->height)) * toUnits;
            out.glyphs.push_back({min, max, {static_cast<float>(g->x) / texW, static_cast<float>(g->y) / texH},
                                  {static_cast<float>(g->x + g->width) / texW, static_cast<float>(g->y + g->height) / texH},
                                  chars[i].color, chars[i].tagged});
        }
    }
    return out;
}

}  // namespace vantor
