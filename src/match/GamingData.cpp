#include "match/GamingData.h"

#include <algorithm>

#include "targets/GameLevel.h"

namespace vantor {

int GamingData::gameTimeLeft() const {
    const int limit = gameLevel ? gameLevel->timeLimit() : 0;
    // Whole seconds played come off the limit: 59.7 s of 60 still shows 1.
    return std::max(0, limit - static_cast<int>(gameTimeFloat));
}

float GamingData::gameTimeFloatLeft() const {
    const int limit = gameLevel ? gameLevel->timeLimit() : 0;
    return std::max(0.0f, static_cast<float>(limit) - gameTimeFloat);
}

}  // namespace vantor
