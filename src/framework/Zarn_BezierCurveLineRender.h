#pragma once
// Draws a bezier path with the LineRenderer on the same object: one vertex every
// pointDistance along the path. Redraws when enabled and whenever its object has moved.
#include "framework/Zarn_BezierCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderers.h"

namespace vantor {

class Zarn_BezierCurveLineRender : public Component {
public:
    Handle<Zarn_BezierCurve> bezierCurve;
    float pointDistance = 0.1f;
    Handle<LineRenderer> lineRenderer;  // looked up on this object when missing
    Vector3 lastPosition{0, 0, 0};      // where the object was at the last redraw

    void OnEnable() override;
    void Update() override;
    void Redraw();

private:
    bool drawn_ = false;  // until a first redraw succeeds there is no position to compare
};

}  // namespace vantor
