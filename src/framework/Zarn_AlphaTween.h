#pragma once
// Fades everything colourable on its own object (UI graphic, renderer material, sprite,
// particle start colour) between two alphas, keeping each one's colour. The targets are
// looked up on its first frame.
#include "framework/Zarn_TintTweenBase.h"

namespace vantor {

class Zarn_AlphaTween : public Zarn_TintTweenBase {
public:
    float fromAlpha = 0;
    float toAlpha = 1;
    // Each play waits a random 0..animationTime seconds (of the game clock) before fading, so
    // a row of blinking lights never blinks in step.
    bool isStartRandomValue = false;

    void PlayAtTime(float curveValue) override;
    void Play() override;
};

}  // namespace vantor
