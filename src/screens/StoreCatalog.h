#pragma once
// The coin store's shelf as the designers list it in Data/store.json: packs of one booster
// type each, in the order the store shows them.
//
//   {"version": 1,
//    "packs": [{"name": "Clear Wind x3", "booster": "ClearWind", "count": 3, "price": 300,
//               "icon": "UI/Booster/clear_wind"}]}
//
// `booster` is a booster type's name (ClearWind, MaxZoom, ScoreBouns); `count` is how many
// one purchase adds (1..999); `price` is in coins (1 or more: a free pack would be a tap
// that prints boosters); `icon` a sprite resource, looked up when the shelf is built (a
// missing one leaves the tile without its picture, with a log line). Nothing stores an index
// into this list, so packs may be reordered freely. Failures are values:
// "store.json: packs[2].count: must be ...". Thread: main thread only.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shooting/ShootingGameBooster.h"

namespace vantor {

struct StorePack {
    std::string name;  // shown on the tile and as the confirmation's title
    BoosterType booster = BoosterType::ClearWind;
    int count = 1;
    int price = 1;
    std::string icon;
};

class StoreCatalog {
public:
    static constexpr std::string_view kFileName = "store.json";
    static constexpr int kMaxPackCount = 999;

    std::optional<std::string> Load(const std::filesystem::path& file);
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName);

    const std::vector<StorePack>& packs() const { return packs_; }

private:
    std::vector<StorePack> packs_;
};

}  // namespace vantor
