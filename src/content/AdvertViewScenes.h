#pragma once
// Sample scenes of the house adverts and the leaderboard, for screenshots: "adinterstitial"
// the menu under an interstitial card, "advideo" the rewarded video counting down,
// "leaderboardview" the leaderboard opened from the settings panel, "adnative" the level-lose
// screen with its native card. A fixed sample backend serves the creatives and the board, so
// the pictures do not depend on a server.
namespace vantor {

class Engine;
struct Scene;

void BuildAdvertViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
