/*
 * Blends linearly between two colours, so 0.25 lands a quarter of the way.
 */
#include "framework/Zarn_ColorTween.h"

#include "framework/Zarn_ColorTargets.h"

namespace vantor {

void Zarn_ColorTween::PlayAtTime(float curveValue) {
    targets().WriteColor(fromColor + (toColor - fromColor) * curveValue);
}

}  // namespace vantor
