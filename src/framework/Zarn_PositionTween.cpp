/*
 * Interpolates linearly between two positions, with one flag choosing local or world space for
 * reads and writes alike.
 */
#include "framework/Zarn_PositionTween.h"

#include "platform/core/Transform.h"

namespace vantor {

Vector3 Zarn_PositionTween::value() const { return isLocal ? transform()->localPosition() : transform()->position(); }

void Zarn_PositionTween::Write(Vector3 p) {
    if (isLocal)
        transform()->localPosition(p);
    else
        transform()->position(p);
}

void Zarn_PositionTween::PlayAtTime(float curveValue) { Write(fromVector + (toVector - fromVector) * curveValue); }

void Zarn_PositionTween::Play() {
    Zarn_TweenBase::Play();
    // Written last, so the start position stands whatever the base call did.
    Write(fromVector);
}

}  // namespace vantor
