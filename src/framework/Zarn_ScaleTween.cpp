/*
 * Interpolates local scale per axis, so 1 to 3 at 0.5 gives 2, and applies the start scale when
 * played.
 */
#include "framework/Zarn_ScaleTween.h"

#include "platform/core/Transform.h"

namespace vantor {

void Zarn_ScaleTween::PlayAtTime(float curveValue) {
    transform()->localScale(fromVector + (toVector - fromVector) * curveValue);
}

void Zarn_ScaleTween::Play() {
    Zarn_TweenBase::Play();
    transform()->localScale(fromVector);
}

}  // namespace vantor
