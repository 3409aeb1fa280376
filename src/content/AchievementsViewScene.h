#pragma once
// Sample scenes of the menu's achievements and rank-up, with made-up progress that never
// reaches the player's saved data (the profile is not loaded in a sample, and the tiers are
// kept in memory): "achievements" opens the achievements tab with claimable rows, rows in
// progress and one completed; "rankup" opens the rank-up panel.
namespace vantor {

class Engine;
struct Scene;

void BuildAchievementsViewScene(Engine& engine, const Scene& scene);
void BuildRankUpViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
