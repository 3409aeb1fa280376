/*
 * Splits a label into runs of one colour each, with a stack of the open colour tags. ParseRichText
 * walks from left to right; at a '<', ColorTagValue and ParseRichTextColor must both accept the
 * body before it counts as an opening tag. An accepted tag changes the stack and ends the current
 * run, and the next run takes the colour on top, or the base colour when the stack is empty.
 */
#include "platform/ui/RichTextParser.h"

#include <array>
#include <cctype>
#include <utility>

namespace vantor {

namespace {

// 0xFFA500 gives red 1, green 165/255 and blue 0; alpha is always 1.
constexpr Color Rgb(unsigned hex) {
    return {static_cast<float>((hex >> 16) & 0xFF) / 255.0f, static_cast<float>((hex >> 8) & 0xFF) / 255.0f,
            static_cast<float>(hex & 0xFF) / 255.0f, 1.0f};
}

// Keep the array size in step with the entries: a larger number would leave blank names at the
// end, which an empty value would match.
constexpr std::array<std::pair<std::string_view, unsigned>, 23> kNamedColors{{
    {"aqua", 0x00FFFF},     {"black", 0x000000},   {"blue", 0x0000FF},      {"brown", 0xA52A2A},
    {"cyan", 0x00FFFF},     {"darkblue", 0x0000A0}, {"fuchsia", 0xFF00FF},  {"gray", 0x808080},
    {"green", 0x008000},    {"grey", 0x808080},    {"lightblue", 0xADD8E6}, {"lime", 0x00FF00},
    {"magenta", 0xFF00FF},  {"maroon", 0x800000},  {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xFFA500},   {"purple", 0x800080},  {"red", 0xFF0000},       {"silver", 0xC0C0C0},
    {"teal", 0x008080},     {"white", 0xFFFFFF},   {"yellow", 0xFFFF00},
}};

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts are needed because tolower is undefined for negative values other than EOF, and
    // char may be signed.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHex(std::string_view digits, Color& out) {
    if (digits.size() != 6 && digits.size() != 8) return false;
    // Alpha keeps its 1 when there are only six digits. "FF8000" gives 1, 128/255, 0 and alpha 1.
    // `out` is written only after every digit has passed.
    float channel[4] = {1, 1, 1, 1};
    for (std::size_t k = 0; k < digits.size() / 2; ++k) {
        const int hi = HexDigit(digits[2 * k]), lo = HexDigit(digits[2 * k + 1]);
        if (hi < 0 || lo < 0) return false;
        channel[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {channel[0], channel[1], channel[2], channel[3]};
    return true;
}

// The value of a colour tag body ("color=x", "color='x'"), or false when it is not one.
bool ColorTagValue(std::string_view body, std::string_view& value) {
    constexpr std::string_view kName = "color=";
    if (body.size() <= kName.size() || !EqualsIgnoreCase(body.substr(0, kName.size()), kName)) return false;
    value = body.substr(kName.size());
    // Quotes come off only as a matching pair. A lone one stays in the value, which then matches
    // no colour; the length check stops a single quote from pairing with itself.
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return !value.empty();
}

}  // namespace

bool ParseRichTextColor(std::string_view value, Color& out) {
    if (!value.empty() && value.front() == '#') return ParseHex(value.substr(1), out);
    for (const auto& [name, hex] : kNamedColors)
        if (EqualsIgnoreCase(value, name)) {
            out = Rgb(hex);
            return true;
        }
    return false;
}

std::vector<RichTextRun> ParseRichText(std::string_view text, Color baseColor) {
    std::vector<RichTextRun> runs;
    std::vector<Color> stack;
    RichTextRun current{{}, baseColor, 0, false};
    // Call it after the stack has changed, since the new run reads its colour from the top. Empty
    // runs are dropped, so neighbouring tags leave nothing between them.
    auto flush = [&](std::size_t nextStart) {
        if (!current.text.empty()) runs.push_back(std::move(current));
        current = RichTextRun{{}, stack.empty() ? baseColor : stack.back(), nextStart, !stack.empty()};
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view body = text.substr(i + 1, close - i - 1);
                std::string_view value;
                Color color;
                if (ColorTagValue(body, value) && ParseRichTextColor(value, color)) {
                    stack.push_back(color);
                    flush(close + 1);
                    i = close + 1;
                    continue;
                }
                // A closing tag with no colour open fails here and is shown as text.
                if (EqualsIgnoreCase(body, "/color") && !stack.empty()) {
                    stack.pop_back();
                    flush(close + 1);
                    i = close + 1;
                    continue;
                }
            }
            // Not a tag we draw: only this '<' is text, so a real tag right after it still counts.
        }
        if (current.text.empty()) current.sourceOffset = i;
        current.text += text[i];
        ++i;
    }
    // Pushes the text after the last tag; a tag left open simply colours the label to its end.
    flush(text.size());
    return runs;
}

}  // namespace vantor
