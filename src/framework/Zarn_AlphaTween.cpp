/*
 * Blends linearly between two alphas by the curve value, and can move a play's start time a random
 * part of its length ahead.
 */
#include "framework/Zarn_AlphaTween.h"

#include "framework/Zarn_ColorTargets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_AlphaTween::PlayAtTime(float curveValue) {
    targets().WriteAlpha(fromAlpha + (toAlpha - fromAlpha) * curveValue);
}

void Zarn_AlphaTween::Play() {
    Zarn_TweenBase::Play();
    if (isStartRandomValue) playTimeNote = engine().time().time() + engine().random().Range(0.0f, animationTime);
}

}  // namespace vantor
