#pragma once
// Tints everything colourable on its own object (UI graphic, renderer material, sprite,
// particle start colour) between two colours. The targets are looked up on its first frame.
#include "framework/Zarn_TintTweenBase.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_ColorTween : public Zarn_TintTweenBase {
public:
    Color fromColor = Color::white();
    Color toColor = Color::white();

    void PlayAtTime(float curveValue) override;
};

}  // namespace vantor
