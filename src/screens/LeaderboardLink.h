#pragma once
// The leaderboard side of the online manager, as the result screens and the settings panel
// use it.
#include "framework/ComponentLink.h"

namespace vantor {

class LeaderboardLink : public ComponentLink<LeaderboardLink> {
public:
    virtual ~LeaderboardLink() = default;
    // Submits a finished level's score to the player's statistics.
    virtual void UpdateScore(int score) = 0;
    // Starts reading the board so it is ready when asked for.
    virtual void FetchLeaderboard() {}
    // Opens the leaderboard screen; false when there is none to open.
    virtual bool ShowLeaderboard() { return false; }
};

}  // namespace vantor
