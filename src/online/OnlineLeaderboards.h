#pragma once
// The published statistics and the global board: UpdateScore() uploads the profile's rank and
// level progress, GetLeaderboard() reads the top ten and the player's own position. Everything
// goes through BackendApi::current(); with none registered the calls log and do nothing.
//
// The board and the player's position live for the whole process and are replaced only by a
// successful reply; a failed request logs and keeps what was there. myglobalrank is empty
// until a reply has placed the player, so that nobody else's row is taken for the player's.
// When two reads of the same kind are in flight, the one asked for last wins, whatever order
// the replies come in. Replies that arrive after this component is gone are dropped.
// Thread: main thread only.
#include <functional>
#include <optional>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "online/Leaderboard.h"

namespace vantor {

class OnlineLeaderboards final : public Zarn_ComponentSingletonObject<OnlineLeaderboards> {
public:
    static constexpr const char* kRankStatistic = "Rank";
    static constexpr const char* kChallengeStatistic = "Challenge";
    static constexpr int kTopCount = 10;

    std::vector<Leaderboard> LeaderboardList;
    std::optional<int> myglobalrank;
    // The online manager's version check, run before every upload when set.
    std::function<void()> versionCheck;

    // Publishes "Rank" (the profile's rank) and "Challenge" (levels completed), then reads
    // the board on success.
    void UpdateScore();
    // Both reads: around the player (their position), then the top of the board.
    void GetLeaderboard();

private:
    unsigned aroundAsked_ = 0, aroundShown_ = 0;
    unsigned topAsked_ = 0, topShown_ = 0;
};

}  // namespace vantor
