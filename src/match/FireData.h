#pragma once
// The solution of one shot, worked out before any bullet moves: the points it scores, where
// it leaves the gun, and the targets it passes or strikes in flight order.
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class ShootingTarget;

struct FireData {
    int ring = 0;  // points awarded; 0 is a miss
    Vector3 firePosition{0, 0, 0};
    std::vector<Vector3> targetPositions;
    std::vector<Handle<ShootingTarget>> targets;
};

}  // namespace vantor
