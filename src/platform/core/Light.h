#pragma once
// The scene's sun: one directional light that shines along its transform's forward axis.
// Plain data; the renderer uses the first enabled one on an active object.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

class Light final : public Component {
public:
    // Warm late-afternoon sunlight.
    static constexpr Color kDefaultColor{1.0f, 0.96f, 0.88f, 1};

    Color color = kDefaultColor;
    float intensity = 1;
};

}  // namespace vantor
