#pragma once
// The levels' target arrangements, read from the designer's Data/arrangements.json.
//
//   {"version": 1, "arrangements": [
//     {"name": "Meadow_Pair", "kind": "standard", "targets": [
//        {"template": "RingTarget_Classic", "name": "Target_01", "position": [-1.5, 1.6, 0],
//         "rotation": [0, 10, 0], "scale": [1, 1, 1], "tag": "Untagged",
//         "motion": {"seconds": 4, "move": [1.5, 1.6, 0], "turn": [0, -10, 0], "phase": 0.5}}]},
//     {"name": "Pass_Snowfall", "kind": "spawn",
//      "spawn": {"templates": ["RingTarget_Small"], "moveTime": 18, "isrepeatspan": true}}]}
//
// Positions are local to the arrangement's root, which the match places at
// z = targetDistance / 2. A "motion" is a ping-pong between the placed pose and the given
// end pose ("move": position, "turn": Euler angles), played by a Zarn_TweenRuntime on the
// target's own object, so the arrangement freezes it while a shot flies.
//
// Every target keeps the object name the data gives it, the same on every device: an online
// battle names the bottle a shot broke. Names are unique within an arrangement.
//
// Failures are values: Load returns the first problem as "arrangements.json: <field>:
// <what is wrong>" and leaves what was loaded before untouched. Thread: main thread only.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AssetLibrary.h"
#include "targets/ShootingTargetSetting.h"

namespace vantor {

// What the arrangements need to know of a target template.
struct TargetTemplateRef {
    const Prefab* prefab = nullptr;  // nullptr: no template has that name
    bool isBottle = false;           // its object is tagged "bottle"
};
using TargetTemplateLookup = std::function<TargetTemplateRef(std::string_view name)>;

// One loaded arrangement.
struct Arrangement {
    std::string name;
    ShootingTargetSetting::TargetSettingType type = ShootingTargetSetting::TargetSettingType::Standard;
    // Standard kind whose every placed target is a bottle: what a battle may use.
    bool bottlesOnly = false;
    // Some placed target moves on a designer tween.
    bool hasMotion = false;
    // The templates it places or spawns, each once, in first-use order.
    std::vector<std::string> templateNames;
    // Builds the root (named after the arrangement) with its ShootingTargetSetting and targets.
    Prefab prefab;
};

class ArrangementCatalog {
public:
    static constexpr std::string_view kFileName = "arrangements.json";

    // Reads `file`; errors call it by its name inside the data folder.
    std::optional<std::string> Load(const std::filesystem::path& file, const TargetTemplateLookup& templates);
    // The same from text already read; `displayName` is what errors call it.
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName,
                                     const TargetTemplateLookup& templates);

    // nullptr when no arrangement has that name.
    const Arrangement* Find(std::string_view name) const;
    const std::vector<Arrangement>& arrangements() const { return arrangements_; }

private:
    std::vector<Arrangement> arrangements_;
};

}  // namespace vantor
