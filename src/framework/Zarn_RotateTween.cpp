/*
 * Interpolates each Euler angle separately, without seeking the shorter way round: 350 to 10 at
 * 0.5 gives 180, not 0.
 */
#include "framework/Zarn_RotateTween.h"

#include "platform/core/Transform.h"

namespace vantor {

void Zarn_RotateTween::Write(Vector3 degrees) {
    if (isLocal)
        transform()->localEulerAngles(degrees);
    else
        transform()->eulerAngles(degrees);
}

void Zarn_RotateTween::PlayAtTime(float curveValue) { Write(fromVector + (toVector - fromVector) * curveValue); }

void Zarn_RotateTween::Play() {
    Zarn_TweenBase::Play();
    Write(fromVector);
}

}  // namespace vantor
