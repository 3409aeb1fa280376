/*
 * Samples a curve at even length steps into a line's vertices, and checks each frame whether its
 * object has moved or a first redraw is still owed.
 */
#include "framework/Zarn_BezierCurveLineRender.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

void Zarn_BezierCurveLineRender::OnEnable() { Redraw(); }

void Zarn_BezierCurveLineRender::Update() {
    if (!drawn_ || transform()->position() != lastPosition) Redraw();
}

void Zarn_BezierCurveLineRender::Redraw() {
    if (!lineRenderer) lineRenderer = GetComponent<LineRenderer>();
    Zarn_BezierCurve* curve = bezierCurve.get();
    LineRenderer* line = lineRenderer.get();
    if (!curve || !line || pointDistance <= 0) return;
    drawn_ = true;
    lastPosition = transform()->position();
    // The division truncates, so the spacing stretches to cover the whole length: 1.05 long at 0.1
    // gives n = 10, eleven vertices 0.105 apart.
    const int n = static_cast<int>(curve->curveLenght() / pointDistance);
    if (n < 1) return;
    line->positionCount(n + 1);
    for (int i = 0; i <= n; ++i)
        line->SetPosition(i, curve->GetPointInCurve(std::min(static_cast<float>(i) / static_cast<float>(n), 1.0f)));
}

}  // namespace vantor
