#pragma once
// What a runtime track animates.

namespace vantor {

enum class Zarn_TweenType {
    PositionTween = 0,
    RotateTween = 1,
    ScaleTween = 2,
    ColorTween = 3,
    AlphaTween = 4,
    FieldOfViewTween = 5,
    BezierCurve = 6,
};

}  // namespace vantor
