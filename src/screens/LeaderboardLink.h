#pragma once
// The leaderboard side of the online manager, as the result screens use it.
#include "framework/ComponentLink.h"

namespace vantor {

class LeaderboardLink : public ComponentLink<LeaderboardLink> {
public:
    virtual ~LeaderboardLink() = default;
    // Submits a finished level's score to the player's statistics.
    virtual void UpdateScore(int score) = 0;
};

}  // namespace vantor
