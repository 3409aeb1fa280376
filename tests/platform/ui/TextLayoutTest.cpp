/*
 * Checks how a label's text becomes lines, glyph quads and finally vertices. Apart from the font
 * check, the tests build a LabelScene, change the label through its setters and read Layout()
 * again, expecting the result to follow the new settings. Widths are measured with a probe label
 * instead of being written down as numbers, so expectations hold whatever the font's metrics are.
 * Two tests go one step further and pass the scene through BuildUiDrawList, to see what reaches
 * the renderer's vertex list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A label on a 1080 × 1920 window (one pixel per canvas unit).
struct LabelScene {
    // The label pointer has no initializer, so it is valid only once this body has run; ui is
    // already complete by then because it is a member with its own initializer.
    explicit LabelScene(Vector2 size, std::string text, int fontSize = 40) {
        label = ui.Add<Text>("label", {100, 100}, size);
        label->text(std::move(text));
        label->fontSize(fontSize);
    }
    // Pass a string without newlines, since only the first line is measured. Each call leaves
    // another probe in the scene, so a test that counts vertices or batches must not call this.
    float Width(const std::string& s) {
        // Measured by laying it out alone on one unbounded line.
        Text* probe = ui.Add<Text>("probe", {0, 0}, {10000, 1000});
        // Width depends on the font size, so the probe takes the label's current one; measure
        // again after changing it.
        probe->fontSize(label->fontSize());
        probe->text(s);
        return probe->Layout().lines.at(0).width;
    }
    std::vector<std::string> Lines() {
        std::vector<std::string> out;
        for (const auto& l : label->Layout().lines) out.push_back(l.text);
        return out;
    }
    UiScene ui{1080, 1920};
    Text* label;
};

}  // namespace

// Gives a missing font package a failure of its own that names the package, instead of leaving
// only odd layout numbers elsewhere.
TEST(TextLayout, DefaultFontIsThere) {
    ASSERT_TRUE(Font::Load(Font::defaultPath())) << "the UI's font comes from the Debian package fonts-dejavu-core";
}

// Each case derives the rect's width from a measured string. "one two thr" leaves room for part of
// the third word, so a break inside the word would show up as a wrong first line.
TEST(TextLayout, WrapsAtSpacesWithinTheRectWidth) {
    struct Case {
        const char* name;
        std::string text;
        std::string fitsExactly;  // the rect is this wide (plus a hair)
        HorizontalWrapMode mode;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"breaks at the last space, not inside the word", "one two three", "one two thr", HorizontalWrapMode::Wrap,
         {"one two", "three"}},
        {"every word on its own line", "aa bb cc", "bb", HorizontalWrapMode::Wrap, {"aa", "bb", "cc"}},
        {"a word wider than the rect splits", "abcdefgh", "abcd", HorizontalWrapMode::Wrap, {"abcd", "efgh"}},
        {"newlines always break", "up\ndown", "up down", HorizontalWrapMode::Wrap, {"up", "down"}},
        {"overflow never wraps", "one two three", "one", HorizontalWrapMode::Overflow, {"one two three"}},
        {"spaces at the break are not drawn", "left    left", "left", HorizontalWrapMode::Wrap, {"left", "left"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The width of 100 only lasts until the next statement, because Width needs a finished
        // scene. The height of 1000 keeps vertical truncation from removing lines.
        LabelScene s({100, 1000}, c.text);
        // The extra half unit keeps float rounding from pushing a string that fits exactly onto
        // the next line.
        s.label->GetComponent<RectTransform>()->sizeDelta({s.Width(c.fitsExactly) + 0.5f, 1000});
        s.label->horizontalOverflow(c.mode);
        EXPECT_EQ(s.Lines(), c.lines);
        for (const auto& line : s.label->Layout().lines)
            if (c.mode == HorizontalWrapMode::Wrap) {
                // Overflow is left out because its line is meant to be wider than the rect: "one
                // two three" in the width of "one".
                EXPECT_LE(line.width, s.label->GetComponent<RectTransform>()->size().x);
            }
    }
}

TEST(TextLayout, AlignmentMovesLinesInsideTheRect) {
    struct Case {
        TextAnchor anchor;
        float xFraction;  // of the free width to the left of the line
        float yFraction;  // of the free height above the block
    };
    const std::vector<Case> cases = {
        {TextAnchor::UpperLeft, 0, 0},     {TextAnchor::UpperCenter, 0.5f, 0},   {TextAnchor::UpperRight, 1, 0},
        {TextAnchor::MiddleLeft, 0, 0.5f}, {TextAnchor::MiddleCenter, 0.5f, 0.5f}, {TextAnchor::MiddleRight, 1, 0.5f},
        {TextAnchor::LowerLeft, 0, 1},     {TextAnchor::LowerCenter, 0.5f, 1},   {TextAnchor::LowerRight, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        LabelScene s({600, 400}, "wide line\nshort");
        s.label->alignment(c.anchor);
        const GeneratedText& g = s.label->Layout();
        const Rect r = s.label->GetComponent<RectTransform>()->rect();
        ASSERT_EQ(g.lines.size(), 2u);
        for (const auto& line : g.lines) EXPECT_NEAR(line.x, r.x + (r.width - line.width) * c.xFraction, 1e-3f);
        // Descent is subtracted because it lies below the baseline as a negative number. Two lines
        // have one gap, hence one lineHeight: ascent 37, descent -9 and lineHeight 47 would give
        // 93.
        const float blockHeight = g.ascent - g.descent + g.lineHeight;
        const float top = g.lines[0].baseline + g.ascent;
        // Y grows upwards, so the block's top is measured down from the rect's upper edge:
        // fraction 0 touches that edge, and 1 lowers the block by all the free height.
        EXPECT_NEAR(top, r.y + r.height - (r.height - blockHeight) * c.yFraction, 1e-3f);
        EXPECT_NEAR(g.lines[0].baseline - g.lines[1].baseline, g.lineHeight, 1e-3f);
        // The glyphs follow their line.
        ASSERT_FALSE(g.glyphs.empty());
        // A glyph's quad need not start exactly at the line's x, so the tolerance is 5% of the
        // default font size of 40, which is 2 units.
        EXPECT_NEAR(g.glyphs.front().min.x, g.lines[0].x, 0.05f * 40);
    }
}

// The rect is only 120 wide, so the text wraps. The preferred width still reports the single
// unbroken line, while the preferred height counts the wrapped lines.
TEST(TextLayout, PreferredSizeIsTheUnwrappedExtent) {
    LabelScene s({120, 1000}, "one two three");
    const float oneLine = s.Width("one two three");
    EXPECT_NEAR(s.label->preferredWidth(), oneLine, 1e-3f);
    const GeneratedText& g = s.label->Layout();
    // Proves that wrapping took place, and keeps the unsigned size() - 1 below from wrapping round
    // on an empty list.
    ASSERT_GT(g.lines.size(), 1u);
    EXPECT_NEAR(s.label->preferredHeight(), g.ascent - g.descent + (g.lines.size() - 1) * g.lineHeight, 1e-3f);
}

TEST(TextLayout, LineSpacingScalesTheLineHeight) {
    LabelScene s({600, 400}, "a\nb");
    // Kept as a plain number so that the later layout cannot change the value compared against.
    const float single = s.label->Layout().lineHeight;
    s.label->lineSpacing(1.5f);
    EXPECT_NEAR(s.label->Layout().lineHeight, single * 1.5f, 1e-3f);
    EXPECT_NEAR(s.label->Layout().lines[0].baseline - s.label->Layout().lines[1].baseline, single * 1.5f, 1e-3f);
}

// Best fit picks a size between the minimum and maximum, and the label's own size of 40 does not
// limit it, as the short text reaching 60 shows.
TEST(TextLayout, BestFitShrinksALongTextUntilItFits) {
    const std::string longText = "Headshot bonus doubles the score of every target hit in the next round";
    LabelScene s({300, 120}, longText);
    s.label->resizeTextForBestFit(true);
    s.label->resizeTextMinSize(8);
    s.label->resizeTextMaxSize(60);
    const GeneratedText& g = s.label->Layout();
    EXPECT_LT(g.fontSize, 60);
    EXPECT_GE(g.fontSize, 8);
    EXPECT_FALSE(g.truncated);
    EXPECT_LE(g.extent.y, 120 + 0.01f);
    EXPECT_LE(g.extent.x, 300 + 0.01f);
    // One size up would not have fitted: the search found the largest.
    Text* bigger = s.ui.Add<Text>("check", {0, 0}, {300, 120});
    bigger->text(longText);
    // Best fit is not switched on here, so the size is used as given. If the search chose n, then
    // n + 1 in an equal box must lose lines or exceed the width.
    bigger->fontSize(static_cast<int>(g.fontSize) + 1);
    EXPECT_TRUE(bigger->Layout().truncated || bigger->Layout().extent.x > 300);

    // The search has to start afresh for a new text; the size found for the long one must not
    // stick.
    s.label->text("Go");
    EXPECT_EQ(s.label->Layout().fontSize, 60) << "a short text takes the largest size";
}

// Three lines at size 40 need more than 100 units of height. Lines are dropped from the end, so
// "one" stays, and truncated reports the loss.
TEST(TextLayout, TruncateDropsLinesThatDoNotFit) {
    LabelScene s({600, 100}, "one\ntwo\nthree");
    const GeneratedText& g = s.label->Layout();
    ASSERT_LT(g.lines.size(), 3u);
    EXPECT_TRUE(g.truncated);
    EXPECT_EQ(g.lines[0].text, "one");
    s.label->verticalOverflow(VerticalWrapMode::Overflow);
    EXPECT_EQ(s.label->Layout().lines.size(), 3u);
}

TEST(TextLayout, MissingFontLogsOnceAndDrawsNothing) {
    // Recording must start before the draw below, which is what makes the label look for its font.
    LogCapture log;
    LabelScene s({600, 400}, "Score");
    s.label->fontPath("missing-font-for-ui-test.ttf");
    UiDrawList list;
    BuildUiDrawList(s.ui.engine.world(), s.ui.engine.screen(), list);
    EXPECT_TRUE(list.vertices.empty());
    EXPECT_TRUE(list.batches.empty());
    EXPECT_TRUE(log.Contains(spdlog::level::err, "fonts-dejavu-core"));
    EXPECT_TRUE(log.Contains(spdlog::level::err, "missing-font-for-ui-test.ttf"));
    EXPECT_EQ(s.label->preferredWidth(), 0);
}

// Counts quads, not characters: "Łódź é" has six characters, but the space draws nothing, which
// leaves 5. In the broken string the lone lead byte must not swallow the "b" after it. The
// literals are split before "b" because a hex escape would otherwise take it as another digit.
TEST(TextLayout, Utf8AndMissingGlyphsNeverBreakALabel) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t glyphs;
    };
    const std::vector<Case> cases = {
        {"Latin with accents", "Łódź é", 5},
        {"CJK the font lacks is skipped", "a\xE6\x97\xA5\xE6\x9C\xAC" "b", 2},
        {"broken bytes are skipped", "a\xC3" "b\xFF\xE6\x97", 2},
        {"emoji outside the font", "\xF0\x9F\x8E\xAF" "x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelScene s({1000, 400}, c.text);
        EXPECT_EQ(s.label->Layout().glyphs.size(), c.glyphs);
    }
}

// Two visible letters give 8 vertices, 0 to 3 for "a" and 4 to 7 for "b". The tag replaces the
// label's red, green and blue, but alpha is still multiplied: 1 × 0.5 = 0.5.
TEST(TextLayout, RichTextColoursReachTheVertices) {
    LabelScene s({1000, 400}, "<color=red>a</color>b");
    s.label->color({0, 0, 1, 0.5f});
    UiDrawList list;
    BuildUiDrawList(s.ui.engine.world(), s.ui.engine.screen(), list);
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_EQ(list.vertices[0].color, (Color{1, 0, 0, 0.5f})) << "the tag's colour, faded with the label";
    EXPECT_EQ(list.vertices[4].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_LT(list.vertices[0].position.x, list.vertices[4].position.x);
    s.label->supportRichText(false);
    EXPECT_GT(s.label->Layout().glyphs.size(), 2u) << "with rich text off the tag is drawn";
}

TEST(TextLayout, GlyphAtlasIsAOneChannelTextureBakedOnDemand) {
    LabelScene s({1000, 400}, "A");
    const GeneratedText& first = s.label->Layout();
    ASSERT_TRUE(first.texture);
    // A shared copy keeps this atlas alive for the comparisons below, after the label has moved to
    // another size.
    const std::shared_ptr<Texture> atlas = first.texture;
    EXPECT_EQ(atlas->channels, 1);
    ASSERT_EQ(atlas->pixels.size(), static_cast<std::size_t>(atlas->width() * atlas->height()));
    const std::uint64_t version = atlas->version;
    // The glyph's pixels are in the atlas where its uvs point.
    const GeneratedGlyph& q = first.glyphs.at(0);
    int covered = 0;
    // Uvs are fractions of the atlas, so multiplying by its size gives pixel bounds: 0.25 of 256
    // rows is row 64. Pixels above 128 count as covered.
    for (int y = int(q.uvMin.y * atlas->height()); y < int(q.uvMax.y * atlas->height()); ++y)
        for (int x = int(q.uvMin.x * atlas->width()); x < int(q.uvMax.x * atlas->width()); ++x)
            covered += atlas->pixels[static_cast<std::size_t>(y * atlas->width() + x)] > 128;
    EXPECT_GT(covered, 20);

    // "Z" is not baked yet, so this layout has to add it to the same atlas. The raised version is
    // how a holder of the texture can tell that its pixels changed.
    s.label->text("AZ");
    (void)s.label->Layout();
    EXPECT_GT(atlas->version, version);
    s.label->fontSize(41);
    EXPECT_NE(s.label->Layout().texture, atlas) << "each pixel size has its own atlas";
}
