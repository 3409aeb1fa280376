#pragma once
// The winds of one online battle round, shared by the room's creator so that both devices
// bend the same shot the same way: ten entries joined by ":", each "x;y;z;intensity;TAG".
//
// Written with "." as the decimal separator whatever the device's locale; read accepting
// "." or "," (older builds wrote the device's own format). A list that is not exactly ten
// entries of four finite numbers with a non-zero direction is rejected as a whole.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "match/ShootingWind.h"

namespace vantor {

class ShootingWindList {
public:
    static constexpr int kEntries = 10;

    // Entry i: direction as stored (not normalised) and intensity.
    std::array<ShootingWind, kEntries> entries{};

    static std::optional<ShootingWindList> Parse(std::string_view text);
    // "ME" tags the even entries, "YOU" the odd ones; the tag is informational.
    std::string Format() const;
};

}  // namespace vantor
