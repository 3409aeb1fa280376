#pragma once
// One contestant of a match: the person holding this device (mPlayer) or the other one (the
// second local player, the computer or the remote player). Its three rounds are created
// with it; every index outside them is ignored.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Math.h"

namespace vantor {

class Random;

class ShootingPlayer {
public:
    struct RoundData {
        int score = 0;
        bool isWin = false;
    };
    static constexpr int kRoundCount = 3;

    std::shared_ptr<Sprite> playerIcon;
    Color Profilecolor = Color::clear();
    std::string playerName;
    std::array<RoundData, kRoundCount> rounds{};
    bool isWin = false;
    std::string accountid;
    bool isready = false;

    // nullptr outside 0..2.
    RoundData* GetRoundData(int index);
    bool GetRoundWin(int roundCount) const;
    void SetRoundWin(int roundCount);
    // Adds to the round's score.
    void SetRoundScore(int roundCount, int score);
    // Replaces the round's score.
    void SetTotalRoundScore(int roundCount, int score);
    // A name from the bot-name table, drawn uniformly; an empty table leaves the name alone.
    void SetRandomName(const std::vector<std::string>& names, Random& random);
};

}  // namespace vantor
