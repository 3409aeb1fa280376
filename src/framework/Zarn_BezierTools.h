#pragma once
// Bezier evaluation for 2, 3 or 4 control points (linear, quadratic, cubic), t in [0, 1].
#include "platform/core/Math.h"

namespace vantor {

class Zarn_BezierTools {
public:
    static Vector3 GetBezierCurvePoint(Vector3 p0, Vector3 p1, float t) { return p0 + (p1 - p0) * t; }

    static Vector3 GetBezierCurvePoint(Vector3 p0, Vector3 p1, Vector3 p2, float t) {
        const float u = 1 - t;
        return u * u * p0 + 2 * u * t * p1 + t * t * p2;
    }

    static Vector3 GetBezierCurvePoint(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float t) {
        const float u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
};

}  // namespace vantor
