#pragma once
// One row of the leaderboard screen: the place, the name and the rank, as texts. The
// player's own row is marked in gold.
#include <string>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"

namespace vantor {

class Image;
class Text;

class LeaderboardData final : public Zarn_ComponentSingletonObject<LeaderboardData> {
public:
    // Names longer than this are cut with "…" so the row never overflows.
    static constexpr std::size_t kMaxNameLength = 16;

    Handle<Text> position, name, rank;
    Handle<Image> face;

    void Set(const std::string& positionText, const std::string& nameText, const std::string& rankText, bool mine);
    static std::string ShortName(const std::string& text);
};

}  // namespace vantor
