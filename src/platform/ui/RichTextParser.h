#pragma once
// The colour tags our labels carry: <color=orange>, <color='White'>, <color="red">,
// <color=#RRGGBB>, <color=#RRGGBBAA>, closed by </color> and nestable. Anything else that
// looks like a tag (other tags, unknown colour names, a '<' with no '>') is plain text, so a
// typo shows on screen instead of swallowing the label.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

struct RichTextRun {
    std::string text;
    Color color;
    std::size_t sourceOffset = 0;  // where `text` starts in the parsed string (bytes)
    bool tagged = false;           // the colour came from a tag, not the base colour
};

// Runs in order; a run never spans a tag, so its bytes are contiguous in the source.
std::vector<RichTextRun> ParseRichText(std::string_view text, Color baseColor);

// A tag value: a colour name (case-insensitive) or #RRGGBB / #RRGGBBAA. False if neither.
bool ParseRichTextColor(std::string_view value, Color& out);

}  // namespace vantor
