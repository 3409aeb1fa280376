#pragma once
// The leaderboard link as the result screens and the settings panel use it, for the whole
// process: uploads and reads go to OnlineLeaderboards on the same object, and the settings'
// Leaders button opens the menu's UI_LeaderbordList when there is one and a backend to read.
// Thread: main thread only.
#include "platform/core/Component.h"
#include "screens/LeaderboardLink.h"

namespace vantor {

class OnlineLeaderboards;

class LeaderboardService final : public Component, public LeaderboardLink {
public:
    // The one service, made on a scene object that survives scene loads on first use.
    static LeaderboardService* Create();

    void Awake() override;
    void OnDestroy() override;

    // The published statistics are the profile's rank and level progress, not one score:
    // the argument is not sent.
    void UpdateScore(int score) override;
    void FetchLeaderboard() override;
    bool ShowLeaderboard() override;

private:
    OnlineLeaderboards* board();
};

}  // namespace vantor
