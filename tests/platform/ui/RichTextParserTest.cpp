/*
 * Checks how marked-up text is split into coloured runs and how single colour names are looked up.
 * ParseRichText takes the text and a base colour and returns runs holding their text, colour and
 * byte offset in the source. Colours nest like a stack, with the base colour at the bottom, and a
 * tag that cannot be understood stays in the text. The second test calls ParseRichTextColor
 * directly with bare names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichTextParser.h"

using namespace vantor;

namespace {

// Equal to none of the colours the tags produce, so a run that wrongly keeps or loses its tag
// colour shows up.
constexpr Color kBase{0.1f, 0.2f, 0.3f, 1};
constexpr Color kOrange{1, 165 / 255.0f, 0, 1};
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kWhite{1, 1, 1, 1};

// The source offset has no expected value here; the test checks it against the input instead.
struct Run {
    std::string text;
    Color color;
};

struct Case {
    const char* name;
    std::string input;
    std::vector<Run> runs;
};

// The tolerance is far below one 8-bit step (1 / 255 is about 0.0039), so neighbouring channel
// values still count as different.
bool Same(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f &&
           std::abs(a.a - b.a) < 1e-4f;
}

}  // namespace

TEST(RichTextParser, ColourTagsBecomeRunsAndEverythingElseStaysText) {
    // In the nested row, red and then white are pushed; the first close returns to red and the
    // second to the base. A rejected opening tag pushes nothing, so its close is stray too and the
    // whole input stays one run.
    const std::vector<Case> cases = {
        {"plain text", "Ready", {{"Ready", kBase}}},
        {"bare name", "Hit <color=orange>x2</color>!", {{"Hit ", kBase}, {"x2", kOrange}, {"!", kBase}}},
        {"quoted capitalised name", "<color='White'>Best</color>", {{"Best", kWhite}}},
        {"double-quoted name", "<color=\"red\">a</color>", {{"a", kRed}}},
        {"quoted lower-case name", "<color='orange'>o</color>", {{"o", kOrange}}},
        {"hex", "<color=#FF0000>r</color>", {{"r", kRed}}},
        {"hex with alpha", "<color=#00ff0080>g</color>", {{"g", {0, 1, 0, 128 / 255.0f}}}},
        {"nested colours pop back in order",
         "a<color=red>b<color=#FFFFFF>c</color>d</color>e",
         {{"a", kBase}, {"b", kRed}, {"c", kWhite}, {"d", kRed}, {"e", kBase}}},
        {"unclosed colour runs to the end", "<color=red>rest", {{"rest", kRed}}},
        {"unknown colour name is text", "<color=plaid>x</color>", {{"<color=plaid>x</color>", kBase}}},
        {"bad hex is text", "<color=#12345>x", {{"<color=#12345>x", kBase}}},
        {"other tags are text", "<b>bold</b> <size=40>big</size>", {{"<b>bold</b> <size=40>big</size>", kBase}}},
        {"no closing bracket is text", "a <color=red b", {{"a <color=red b", kBase}}},
        {"stray close is text", "a</color>b", {{"a</color>b", kBase}}},
        {"a lone '<' before a real tag", "1 < 2 <color=red>!</color>", {{"1 < 2 ", kBase}, {"!", kRed}}},
        {"tag name case does not matter", "<COLOR=Lime>l</Color>", {{"l", {0, 1, 0, 1}}}},
        {"utf-8 passes through", "<color=grey>Łódź</color>", {{"Łódź", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}}}},
        {"empty coloured span leaves no run", "<color=red></color>x", {{"x", kBase}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto runs = ParseRichText(c.input, kBase);
        // Fatal on a mismatch, because the loop indexes both lists by the same i.
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].text, c.runs[i].text);
            EXPECT_TRUE(Same(runs[i].color, c.runs[i].color)) << "run " << i;
            // A run never spans a tag, so its bytes sit unchanged in the source.
            EXPECT_EQ(c.input.substr(runs[i].sourceOffset, runs[i].text.size()), runs[i].text);
        }
    }
}

TEST(RichTextParser, NamedColoursCoverWhatTheGameWrites) {
    // Green is the half-bright 128 and lime the full 255, so the two must not be swapped. The
    // upper-case GRAY covers both the second spelling and case-insensitive lookup.
    const std::vector<std::pair<std::string, Color>> names = {
        {"red", {1, 0, 0, 1}},       {"green", {0, 128 / 255.0f, 0, 1}}, {"blue", {0, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},     {"black", {0, 0, 0, 1}},            {"yellow", {1, 1, 0, 1}},
        {"orange", kOrange},         {"grey", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},
        {"GRAY", {128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1}},       {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},   {"purple", {128 / 255.0f, 0, 128 / 255.0f, 1}},
        {"brown", {165 / 255.0f, 42 / 255.0f, 42 / 255.0f, 1}},        {"lime", {0, 1, 0, 1}},
    };
    for (const auto& [name, expected] : names) {
        Color c;
        ASSERT_TRUE(ParseRichTextColor(name, c)) << name;
        EXPECT_TRUE(Same(c, expected)) << name;
    }
}
