#pragma once
// The record of one match, owned by its game controller and discarded with the scene.
#include <memory>

#include "match/ShootingPlayer.h"

namespace vantor {

class GameLevel;

class GamingData {
public:
    explicit GamingData(std::shared_ptr<GameLevel> level) : gameLevel(std::move(level)) {}

    std::shared_ptr<GameLevel> gameLevel;
    int starLevel = 0;
    int gameScore = 0;
    int fireCount = 0;
    int bounsGold = 0;
    float gameTimeFloat = 0;
    float gamingStartTime = 0;
    int roundCount = 0;
    bool isNewBestScore = false;
    std::shared_ptr<ShootingPlayer> currentPlayer;
    // The shot within a battle round, 0..9; the shooter sets 10 when no bottle is left.
    int setFireCount = 0;

    int gameTime() const { return static_cast<int>(gameTimeFloat); }
    int gameTimeLeft() const;
    float gameTimeFloatLeft() const;
    int roundLeft() const { return roundCount >= 3 ? 0 : 3 - roundCount; }
};

}  // namespace vantor
