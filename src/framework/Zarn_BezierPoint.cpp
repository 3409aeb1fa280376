/*
 * Keeps a point's handles in local space while callers work in world space, and has the owning
 * curve measure itself again after each edit made through the setters.
 */
#include "framework/Zarn_BezierPoint.h"

#include "framework/Zarn_BezierCurve.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

// Climbs from the parent, not the point itself, and caches the nearest curve; while none is found,
// each call searches again.
Zarn_BezierCurve* Zarn_BezierPoint::curve() {
    if (!m_curve && transform())
        for (Transform* t = transform()->parent(); t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<Zarn_BezierCurve>()) {
                m_curve = c;
                break;
            }
    return m_curve.get();
}

void Zarn_BezierPoint::type(PointType value) {
    m_type = value;
    CurveChanged();
}

void Zarn_BezierPoint::worldHandles01(Vector3 world) {
    m_handles01 = transform()->InverseTransformPoint(world);
    CurveChanged();
}

void Zarn_BezierPoint::worldHandles02(Vector3 world) {
    m_handles02 = transform()->InverseTransformPoint(world);
    CurveChanged();
}

void Zarn_BezierPoint::OnValidate() {
    if (m_type != PointType::Smooth) return;
    // Negating the local offset puts the handles opposite each other: (-0.1, 0, 0) gives (0.1, 0,
    // 0).
    m_handles02 = -m_handles01;
    CurveChanged();
}

Vector3 Zarn_BezierPoint::WorldHandle(Vector3 local) const {
    if (m_type == PointType::None) return transform()->position();
    return transform()->TransformPoint(local);
}

void Zarn_BezierPoint::CurveChanged() {
    if (Zarn_BezierCurve* c = curve()) c->IsChange();
}

}  // namespace vantor
