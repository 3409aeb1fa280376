#pragma once
// One point of a bezier path, on a child of the Zarn_BezierCurve that owns it. Its two
// handles are offsets in the point's own space, so rotating or scaling the point swings them.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_BezierCurve;

class Zarn_BezierPoint : public Component {
public:
    enum class PointType {
        None = 0,    // no handles: the path passes the point with a corner
        Broken = 1,  // handles move independently
        Smooth = 2,  // the second handle mirrors the first
    };

    // Set by scene builders; changing them through the setters below keeps the curve's
    // cached length right, changing them directly needs curve()->IsChange().
    Vector3 m_handles01{-0.1f, 0, 0};
    Vector3 m_handles02{0.1f, 0, 0};
    PointType m_type = PointType::Smooth;
    Handle<Zarn_BezierCurve> m_curve;  // found among the parents on first use

    Zarn_BezierCurve* curve();

    PointType type() const { return m_type; }
    void type(PointType value);

    // World positions of the handles; a None point has both on itself.
    Vector3 worldHandles01() const { return WorldHandle(m_handles01); }
    void worldHandles01(Vector3 world);
    Vector3 worldHandles02() const { return WorldHandle(m_handles02); }
    void worldHandles02(Vector3 world);

    // After an edit: a smooth point's second handle mirrors the first.
    void OnValidate();

private:
    Vector3 WorldHandle(Vector3 local) const;
    void CurveChanged();
};

}  // namespace vantor
