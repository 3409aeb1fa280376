#pragma once
// Spins an object at a steady rate (pickups, radar dishes, menu props).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace vantor {

class Zarn_RotateObject : public Component {
public:
    Space space = Space::Self;
    Vector3 rotateSpeed{0, 0, 0};  // degrees per second about x, y and z

    void Update() override;
};

}  // namespace vantor
