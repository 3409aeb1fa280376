#include "match/GamingData.h"

#include <algorithm>

#include "targets/GameLevel.h"

namespace vantor {

int GamingData::gameTimeLeft() const {
    const int limit = gameLevel ? gameLevel->timeLimit() : 0;
    return std::max(0, static_cast<int>(static_cast<float>(limit) - gameTimeFloat));
}

float GamingData::gameTimeFloatLeft() const {
    const int limit = gameLevel ? gameLevel->timeLimit() : 0;
    return std::max(0.0f, static_cast<float>(limit) - gameTimeFloat);
}

}  // namespace vantor
