#pragma once
// The game's levels, read from the designer's Data/levels.json at start-up: the chapters of
// single-player levels under one GameLevelManager, and the two lists of battle levels (on
// one device and online) that the battle lobby draws from. Battle levels belong to no
// manager and keep no progress.
//
//   {"version": 1, "aiNames": ["..."],
//    "groups": [{"name": "Meadow", "sceneName": "Scene01", "levels": [
//       {"key": "meadow_01", "levelID": 0, "name": "First Light", "mode": "Bullet",
//        "isUnlock": true, "starScores": [10, 20, 30], "bulletLimit": 5, "targetDistance": 20,
//        "arrangement": "Meadow_Single", "haveWind": true, "minWindIntensity": 0.2,
//        "maxWindIntensity": 0.5, "premise": "meadow_00", "sceneName": ""}]}],
//    "battle": [{"key": "battle_01", "levelID": 0, "name": "...", "mode": "Battle",
//                "targetDistance": 30, "arrangement": "Bottles_Fence"}],
//    "onlineBattle": [...]}
//
// A level's "key" is its name in the data, used by other levels' "premise". levelID runs
// 0, 1, 2 ... over all single-player levels in chapter order, and over each battle list.
// Saved progress is keyed by chapter and place in the chapter, so chapters and levels only
// ever grow at their ends.
//
// The loader refuses data the game cannot play fairly: star thresholds that are not
// positive and strictly rising, a bullet level without bullets, a time level without time,
// an unknown arrangement, unlock premises that loop or name no single-player level, a first
// level that starts locked, and battle levels whose arrangement is not a still row of
// bottles (both devices of an online battle must build the same bottles under the same
// names). Failures are values: the first problem as "levels.json: <field>: <what is
// wrong>"; what was loaded before stays. Thread: main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "targets/ArrangementCatalog.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {

class DataField;

// The arrangement of that name, or nullptr.
using ArrangementLookup = std::function<const Arrangement*(std::string_view name)>;

class LevelCatalog {
public:
    static constexpr std::string_view kFileName = "levels.json";

    std::optional<std::string> Load(const std::filesystem::path& file, const ArrangementLookup& arrangements);
    std::optional<std::string> Parse(std::string_view text, const std::string& displayName,
                                     const ArrangementLookup& arrangements);

    // nullptr until a load succeeds.
    GameLevelManager* manager() const { return contents_.manager.get(); }
    const std::vector<std::shared_ptr<GameLevel>>& battleLevels() const { return contents_.battleLevels; }
    const std::vector<std::shared_ptr<GameLevel>>& onlineBattleLevels() const { return contents_.onlineBattleLevels; }
    // The level whose "key" is `key`, from any list; nullptr when none.
    std::shared_ptr<GameLevel> FindLevel(std::string_view key) const;

private:
    struct Contents {
        std::unique_ptr<GameLevelManager> manager;
        std::vector<std::shared_ptr<GameLevel>> battleLevels;
        std::vector<std::shared_ptr<GameLevel>> onlineBattleLevels;
        std::vector<std::pair<std::string, std::shared_ptr<GameLevel>>> keys;
    };
    // Throws DataError; the public entry points turn it into the returned message.
    static Contents Read(const DataField& root, const ArrangementLookup& arrangements);

    Contents contents_;
};

}  // namespace vantor
