#pragma once
// Which lifetime counter of the profile an achievement follows. The values are stored in
// Data/achievements.json: never renumber them.
namespace vantor {

enum class AchievementType {
    Levels = 0,  // TotalLvlComplete
    Battle = 1,  // TotalbattleComplete
    Hits = 2,    // TotalhitsComplete
    Gold = 3,    // TotalgoldComplete: level results at three stars
    Silver = 4,  // TotalsilverComplete: at two stars (this run only)
    Bronze = 5,  // TotalbronzeComplete: at one star (this run only)
};

inline constexpr int kAchievementTypeCount = 6;

}  // namespace vantor
