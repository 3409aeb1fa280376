#pragma once
// Scales its own object (always its local scale) between two sizes.
#include "framework/Zarn_TweenBase.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_ScaleTween : public Zarn_TweenBase {
public:
    // Unit size by default, so an unconfigured tween does not make its object vanish.
    Vector3 fromVector{1, 1, 1};
    Vector3 toVector{1, 1, 1};

    void PlayAtTime(float curveValue) override;
    // Also sets fromVector at once.
    void Play() override;
};

}  // namespace vantor
