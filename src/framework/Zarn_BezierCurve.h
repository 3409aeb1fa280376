#pragma once
// A path of cubic bezier segments through its points (Zarn_BezierPoint components, usually
// on its children). Tweens and the line renderer walk it by a fraction of its length.
//
// The length is cached: the setters here and on the points keep it right; after moving
// points by hand call IsChange().
#include <vector>

#include "framework/Zarn_BezierPoint.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Zarn_BezierCurve : public Component {
public:
    std::vector<Handle<Zarn_BezierPoint>> m_bezierPoints;
    float m_lenght = 0;     // cached path length
    bool m_isClose = false;  // the last point joins back to the first
    bool m_isAuto = false;   // kept for the path editor; the runtime ignores it
    int sample = 30;         // straight steps per segment when measuring
    bool isChange = true;    // the cached length is stale

    int pointCount() const { return static_cast<int>(m_bezierPoints.size()); }
    float curveLenght();
    bool isClose() const { return m_isClose; }
    void isClose(bool value);
    bool isAuto() const { return m_isAuto; }
    void isAuto(bool value);

    // The world point a fraction `t` of the way along the path, by length. A closed path
    // wraps t; an open one holds its ends.
    Vector3 GetPointInCurve(float t);

    // A new point on a child named "Point<n>", one step further along the direction of the
    // last two points (the first at the local origin, the second one unit up).
    Zarn_BezierPoint* AddPoint();
    // Drops a point from the path; its object stays in the scene.
    void RemovePointAt(int index);
    Zarn_BezierPoint* GetPoint(int index) const;
    // Neighbours along the path, wrapping on a closed path, else null past the ends.
    Zarn_BezierPoint* GetPrePoint(int index) const;
    Zarn_BezierPoint* GetNextPoint(int index) const;
    // Marks the cached length stale and measures again.
    void IsChange();

private:
    int segmentCount() const;
    // Control points of segment i; false when one of its points is gone.
    bool SegmentControls(int i, Vector3 (&c)[4]) const;
    float MeasureSegment(int i) const;
    void CalculateLength();

    std::vector<float> segmentLengths_;  // measured with m_lenght
};

}  // namespace vantor
