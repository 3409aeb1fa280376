#pragma once
// The wind of one shot: a unit direction and a strength that scales how far it bends the aim.
#include "platform/core/Math.h"

namespace vantor {

struct ShootingWind {
    Vector3 direction{0, 0, 0};
    float intensity = 0;
};

}  // namespace vantor
