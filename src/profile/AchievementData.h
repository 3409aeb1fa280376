#pragma once
// One achievement: the counter it follows and the ladder of targets it climbs. Reaching the
// current target pays amount x target coins and XP x target experience.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "profile/AchievementType.h"

namespace vantor {

struct AchievementData {
    std::string iconName;  // resource path of the row's icon
    std::shared_ptr<Sprite> icon;
    int amount = 0;  // coins per unit of the current target
    // Row text; every "X" is replaced by the current target.
    std::string name;
    int XP = 0;  // experience per unit of the current target
    // Kept as read: a value outside AchievementType leaves the achievement without progress.
    AchievementType status = AchievementType::Battle;
    std::vector<int> TargetCount;  // positive and rising, climbed in this order
};

}  // namespace vantor
