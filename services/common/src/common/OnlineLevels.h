#pragma once
// The bottles of each online battle level, from Data/onlinelevels.json: what the game builds
// and the room server checks shot records against, read by both through this one loader.
//
//   {"version": 1, "levels": [{"key": "online_01", "levelID": 0, "sceneName": "Scene01",
//                              "bottles": ["Bottle_01", "Bottle_02"]}]}
//
// A level's index in "levels" is its "gamelvl" room property, so levelID must run 0, 1, 2 ...
// Bottle names are unique within a level and never contain the shot entry's separators
// ";" and "," (a shot record joins names with them). No engine types: plain data only.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace vantor::common {

struct OnlineLevel {
    std::string key;
    std::string sceneName;
    std::vector<std::string> bottles;

    // The bottle's place in `bottles`, or -1.
    int BottleIndex(std::string_view name) const;
};

class OnlineLevels {
public:
    static constexpr std::string_view kFileName = "onlinelevels.json";
    static constexpr std::size_t kMaxBottleNameBytes = 64;

    static Result<OnlineLevels> Parse(std::string_view text);
    static Result<OnlineLevels> Load(const std::filesystem::path& file);
    // DIR/Data/onlinelevels.json (a built resource folder) or DIR/data/... (the sources).
    static Result<OnlineLevels> LoadFromAssets(const std::filesystem::path& assetsDir);

    const std::vector<OnlineLevel>& levels() const { return levels_; }
    // nullptr when gamelvl is out of range.
    const OnlineLevel* Find(long long gamelvl) const;

private:
    std::vector<OnlineLevel> levels_;
};

}  // namespace vantor::common
