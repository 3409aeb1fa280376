#pragma once
// The one property an arsenal item shows and plays with: a gun's power, a scope's zoom, a
// bullet's wind resistance. `value` is a percentage; `name` and `description` are text keys
// of the localized text tables.
#include <memory>
#include <string>

#include "platform/core/Assets.h"

namespace vantor {

struct ShootingPropertyValue {
    std::shared_ptr<Sprite> icon;
    std::shared_ptr<Sprite> valueIcon;
    float value = 0;
    std::string name;
    std::string description;
};

}  // namespace vantor
