#pragma once
// The seedable uniform generator. Integer ranges exclude their upper bound; float ranges
// include both bounds.
#include <cstdint>
#include <random>

#include "platform/core/Math.h"

namespace vantor {

class Random {
public:
    explicit Random(std::uint32_t seed = 0) { InitState(seed); }
    void InitState(std::uint32_t seed) { engine_.seed(seed); }

    // [0, 1], both ends included.
    float value();
    // [min, max) for min < max; min when they are equal; (max, min] when max < min.
    int Range(int min, int max);
    // [min, max], in either order.
    float Range(float min, float max);
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    Vector3 onUnitSphere();

private:
    std::mt19937 engine_;
};

}  // namespace vantor
