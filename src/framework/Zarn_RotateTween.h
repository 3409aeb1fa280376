#pragma once
// Turns its own object between two sets of Euler angles in degrees (local or world).
#include "framework/Zarn_TweenBase.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_RotateTween : public Zarn_TweenBase {
public:
    Vector3 fromVector{0, 0, 0};
    Vector3 toVector{0, 0, 0};

    void PlayAtTime(float curveValue) override;
    // Also turns the object to fromVector at once.
    void Play() override;

private:
    void Write(Vector3 degrees);
};

}  // namespace vantor
