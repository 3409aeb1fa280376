/*
 * Converts a round's ten winds to and from the text the two devices share. Parse returns a
 * complete list or nothing, so a caller never sees a partly filled one.
 */
#include "match/ShootingWindList.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "platform/core/NumberFormat.h"
#include "platform/core/TextSplit.h"

namespace vantor {

namespace {

std::optional<float> ParseNumber(std::string_view field) {
    // Copied because the comma is replaced in place: "1,5" is read as 1.5.
    std::string text(field);
    for (char& c : text)
        if (c == ',') c = '.';
    float value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it can't use, so "1.5x" is caught by ptr. It also
    // accepts "inf" and "nan", hence the finite check.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::optional<ShootingWindList> ShootingWindList::Parse(std::string_view text) {
    const auto entries = SplitText(text, ':');
    if (entries.size() != kEntries) return std::nullopt;
    ShootingWindList list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto fields = SplitText(entries[i], ';');
        // Four fields are enough; the tag and anything after it are not read.
        if (fields.size() < 4) return std::nullopt;
        float numbers[4];
        for (int f = 0; f < 4; ++f) {
            auto n = ParseNumber(fields[static_cast<std::size_t>(f)]);
            if (!n) return std::nullopt;
            numbers[f] = *n;
        }
        const Vector3 direction{numbers[0], numbers[1], numbers[2]};
        if (glm::dot(direction, direction) <= 0) return std::nullopt;
        list.entries[i] = ShootingWind{direction, numbers[3]};
    }
    return list;
}

// Entries must be filled first: Parse rejects the zero directions of a default list.
std::string ShootingWindList::Format() const {
    std::string text;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!text.empty()) text += ':';
        const ShootingWind& w = entries[i];
        text += NumberFormat::General(w.direction.x) + ";" + NumberFormat::General(w.direction.y) + ";" +
                NumberFormat::General(w.direction.z) + ";" + NumberFormat::General(w.intensity) + ";" +
                (i % 2 == 0 ? "ME" : "YOU");
    }
    return text;
}

}  // namespace vantor
