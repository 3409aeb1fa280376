/*
 * Draws uniform numbers from one seeded engine, so the same seed and the same order of calls
 * repeat the same sequence. The circle and sphere methods redraw until a point fits, so they use
 * up a varying number of draws.
 */
#include "platform/core/Random.h"

#include <cmath>
#include <limits>

namespace vantor {

float Random::value() {
    const double u = static_cast<double>(engine_()) / static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    return static_cast<float>(u);
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        // Widened to 64 bits because the distance between two ints can exceed the int range.
        const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(engine_() % span));
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(min) - max);
    // Range(5, 2) has span 3 and gives 3, 4 or 5.
    return static_cast<int>(max + 1 + static_cast<std::int64_t>(engine_() % span));
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 p = insideUnitSphere();
        const float len2 = glm::dot(p, p);
        // Points within about 0.001 of the centre are redrawn, since dividing by a length near
        // zero is unstable.
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

}  // namespace vantor
