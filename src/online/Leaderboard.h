#pragma once
// One row of the global board as the backend ranked it.
#include <string>

namespace vantor {

struct Leaderboard {
    Leaderboard() = default;
    Leaderboard(int position, std::string PlayerName, int Value) : pos(position), name(std::move(PlayerName)), rank(Value) {}

    int pos = 0;       // counted from 0
    std::string name;  // the display name at the backend
    int rank = 0;      // the player's "Rank" statistic
};

}  // namespace vantor
