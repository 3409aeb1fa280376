/*
 * Measures a chain of cubic Bezier segments and maps a parameter from 0 to 1 to a world position
 * on it. Each segment gets a part of that range in proportion to its measured length, so long
 * segments take up more of it than short ones. The lengths are cached: changes made through the
 * setters, AddPoint and RemovePointAt measure again at once, and curveLenght does so when the
 * cache is marked stale or has the wrong segment count.
 */
#include "framework/Zarn_BezierCurve.h"

#include <cmath>
#include <string>

#include "framework/Zarn_BezierTools.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor {

float Zarn_BezierCurve::curveLenght() {
    // Points pushed straight into the list change the segment count without a word.
    if (isChange || segmentLengths_.size() != static_cast<std::size_t>(segmentCount())) CalculateLength();
    return m_lenght;
}

void Zarn_BezierCurve::isClose(bool value) {
    m_isClose = value;
    IsChange();
}

void Zarn_BezierCurve::isAuto(bool value) {
    m_isAuto = value;
    IsChange();
}

// With fewer than two points CalculateLength returns early and the flag stays set, so a later
// curveLenght call tries again.
void Zarn_BezierCurve::IsChange() {
    isChange = true;
    CalculateLength();
}

// Closing adds the segment from the last point back to the first: 4 points give 3 segments open
// and 4 closed.
int Zarn_BezierCurve::segmentCount() const {
    const int n = pointCount();
    if (n < 2) return 0;
    return m_isClose ? n : n - 1;
}

Zarn_BezierPoint* Zarn_BezierCurve::GetPoint(int index) const {
    if (index < 0 || index >= pointCount()) return nullptr;
    return m_bezierPoints[static_cast<std::size_t>(index)].get();
}

Zarn_BezierPoint* Zarn_BezierCurve::GetPrePoint(int index) const {
    if (index - 1 >= 0) return GetPoint(index - 1);
    return m_isClose ? GetPoint(pointCount() - 1) : nullptr;
}

Zarn_BezierPoint* Zarn_BezierCurve::GetNextPoint(int index) const {
    if (index + 1 < pointCount()) return GetPoint(index + 1);
    return m_isClose ? GetPoint(0) : nullptr;
}

// The modulo joins the last point to the first on a closed curve. It needs at least one point,
// which callers ensure by looping over segmentCount.
bool Zarn_BezierCurve::SegmentControls(int i, Vector3 (&c)[4]) const {
    Zarn_BezierPoint* a = GetPoint(i);
    Zarn_BezierPoint* b = GetPoint((i + 1) % pointCount());
    if (!a || !b) return false;
    c[0] = a->transform()->position();
    c[1] = a->worldHandles02();
    c[2] = b->worldHandles01();
    c[3] = b->transform()->position();
    return true;
}

// Adds up straight chords between samples, so a higher `sample` follows bends more closely. A
// segment with a missing end measures 0 and therefore gets no part of the range in
// GetPointInCurve.
float Zarn_BezierCurve::MeasureSegment(int i) const {
    Vector3 c[4];
    if (!SegmentControls(i, c)) return 0;
    const int steps = sample > 0 ? sample : 1;
    float length = 0;
    Vector3 previous = c[0];
    for (int k = 0; k <= steps; ++k) {
        const Vector3 p = Zarn_BezierTools::GetBezierCurvePoint(c[0], c[1], c[2], c[3], static_cast<float>(k) / steps);
        length += glm::length(p - previous);
        previous = p;
    }
    return length;
}

void Zarn_BezierCurve::CalculateLength() {
    // One point is no path; keep whatever was measured last.
    if (pointCount() < 2) return;
    segmentLengths_.assign(static_cast<std::size_t>(segmentCount()), 0.0f);
    float total = 0;
    for (int i = 0; i < segmentCount(); ++i) total += segmentLengths_[static_cast<std::size_t>(i)] = MeasureSegment(i);
    m_lenght = total;
    isChange = false;
}

Vector3 Zarn_BezierCurve::GetPointInCurve(float t) {
    // A closed curve wraps: 2.25 becomes 0.25 and -1.25 becomes 0.75. An open one is held at its
    // ends by the checks below.
    if (m_isClose) {
        if (t > 1) t -= std::trunc(t);
        if (t < 0) t = t + 1 - std::trunc(t);
    }
    if (pointCount() < 2) return transform()->position();
    auto positionOf = [this](int index) {
        Zarn_BezierPoint* p = GetPoint(index);
        return p ? p->transform()->position() : transform()->position();
    };
    const Vector3 end = positionOf(m_isClose ? 0 : pointCount() - 1);
    if (t <= 0) return positionOf(0);
    if (t >= 1) return end;

    // This call may rebuild segmentLengths_, so it has to come before the loop reads them.
    const float total = curveLenght();
    if (total <= 0) return positionOf(0);
    float shareStart = 0;
    for (int i = 0; i < segmentCount(); ++i) {
        const float share = segmentLengths_[static_cast<std::size_t>(i)] / total;
        // With lengths 3 and 1 the shares are 0.75 and 0.25, so t = 0.875 falls halfway into the
        // second segment: (0.875 - 0.75) / 0.25 = 0.5. Skipping empty shares avoids dividing by
        // zero.
        if (share > 0 && t <= shareStart + share) {
            Vector3 c[4];
            if (SegmentControls(i, c))
                return Zarn_BezierTools::GetBezierCurvePoint(c[0], c[1], c[2], c[3], (t - shareStart) / share);
        }
        shareStart += share;
    }
    return end;  // rounding left t just past the last share
}

// The first point sits at the curve's origin and the second one unit up; later ones repeat the
// last step. After local points (0, 0, 0) and (0, 1, 0) the third lands at (0, 2, 0).
Zarn_BezierPoint* Zarn_BezierCurve::AddPoint() {
    const int n = pointCount();
    GameObject* child = gameObject()->world().CreateGameObject("Point" + std::to_string(n), transform());
    auto* point = child->AddComponent<Zarn_BezierPoint>();
    point->m_curve = this;
    auto localOf = [this](int index) {
        Zarn_BezierPoint* p = GetPoint(index);
        return p ? transform()->InverseTransformPoint(p->transform()->position()) : Vector3{0, 0, 0};
    };
    Vector3 local{0, 0, 0};
    if (n == 1) {
        local = {0, 1, 0};
    } else if (n >= 2) {
        const Vector3 last = localOf(n - 1);
        local = last + (last - localOf(n - 2));
    }
    child->transform()->localPosition(local);
    m_bezierPoints.emplace_back(point);
    IsChange();
    return point;
}

// An index out of range removes nothing, but the curve is still measured again.
void Zarn_BezierCurve::RemovePointAt(int index) {
    if (index >= 0 && index < pointCount()) m_bezierPoints.erase(m_bezierPoints.begin() + index);
    IsChange();
}

}  // namespace vantor
