#pragma once
// The designers' data the whole game shares: the target templates, the arrangements that
// place them, the levels that use those, the arsenal's guns, scopes and bullets, and the
// ranges the match scenes are dressed as, read
// together from <resources>/Data at start-up and checked before anything is played. The
// game does not start without it, so the rest of the game can count on every level naming
// arrangements and templates that exist, and on every item having a model.
//
// Process-wide because levels are plain data that outlive scenes (the level select hands a
// level to the match scene). Thread: main thread only.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/RangeCatalog.h"
#include "profile/AchievementManager.h"
#include "profile/FortuneWheelPrizes.h"
#include "shooting/ArsenalCatalog.h"
#include "screens/AvatarManager.h"
#include "screens/StoreCatalog.h"
#include "targets/ArrangementCatalog.h"
#include "targets/LevelCatalog.h"
#include "targets/StageCatalog.h"
#include "targets/TargetCatalog.h"

namespace vantor {

class GameContent {
public:
    // Reads targets, arrangements, levels, the arsenal, the avatars, the ranges, the store and the achievements from `dataDir`. On the first
    // problem returns its message, naming the file and the field ("levels.json:
    // groups[0].levels[2].starScores: ..."), and leaves what was current before in place.
    static std::optional<std::string> Load(const std::filesystem::path& dataDir);
    // nullptr until a Load succeeds.
    static const GameContent* current();
    // Forgets the current content (tests start from nothing).
    static void Unload();

    const TargetCatalog& targets() const { return *targets_; }
    const ArrangementCatalog& arrangements() const { return arrangements_; }
    const LevelCatalog& levels() const { return levels_; }
    const ArsenalCatalog& arsenal() const { return arsenal_; }
    // Icon names and tints; the boot's AvatarManager loads the pictures.
    const std::vector<AvatarData>& avatars() const { return avatars_; }
    const RangeCatalog& ranges() const { return ranges_; }
    // The fortune wheel's prizes and free-turn interval.
    const FortuneWheelPrizes& wheel() const { return wheel_; }
    // The battle ladder, icon names only; the lobby loads the pictures.
    const StageCatalog& stages() const { return stages_; }
    // The coin store's booster packs.
    const StoreCatalog& store() const { return store_; }
    // The achievements with their icon names; the menu's AchievementManager loads the icons.
    const std::vector<AchievementData>& achievements() const { return achievements_; }
    // How many online battle levels the room server knows (onlinelevels.json, read through
    // the loader the server uses); the room's "gamelvl" stays below it.
    int onlineLevelCount() const { return onlineLevelCount_; }

private:
    GameContent() = default;

    // Arrangements hold pointers into the target catalog and levels into the arrangements,
    // so all three stay where they were built.
    std::optional<TargetCatalog> targets_;
    ArrangementCatalog arrangements_;
    LevelCatalog levels_;
    ArsenalCatalog arsenal_;
    std::vector<AvatarData> avatars_;
    RangeCatalog ranges_;
    FortuneWheelPrizes wheel_;
    StageCatalog stages_;
    StoreCatalog store_;
    std::vector<AchievementData> achievements_;
    int onlineLevelCount_ = 0;
};

}  // namespace vantor
