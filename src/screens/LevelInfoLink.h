#pragma once
// The level-info panel of the level select: shows one level and starts it from its play
// button. The level-complete screen opens it for the next level.
#include <memory>

#include "framework/ComponentLink.h"

namespace vantor {

class GameLevel;

class LevelInfoLink : public ComponentLink<LevelInfoLink> {
public:
    virtual ~LevelInfoLink() = default;
    virtual void ShowLevelInfo(std::shared_ptr<GameLevel> level) = 0;
};

}  // namespace vantor
