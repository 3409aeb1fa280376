#pragma once
// One pack of the coin store: `count` boosters of one type for `price` coins.
#include <string>

#include "platform/core/Handle.h"
#include "shooting/ShootingGameBooster.h"

namespace vantor {

struct StoreItemData {
    Handle<ShootingGameBooster> booster;  // the booster sold; its count is the stored one
    int price = 0;
    int count = 0;
    std::string name;
};

}  // namespace vantor
