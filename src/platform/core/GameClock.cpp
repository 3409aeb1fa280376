/*
 * Advances the game's running times, capping the step of one frame but not the real time.
 */
#include "platform/core/GameClock.h"

#include <algorithm>

namespace vantor {

void GameClock::Advance(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    unscaledDeltaTime_ = std::min(realSeconds, static_cast<double>(maximumDeltaTime_));
    // Uncapped: a 2 s stall adds 2 here, while the step above stays at 1/3 by default.
    unscaledTime_ += realSeconds;
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace vantor
