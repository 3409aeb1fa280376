#pragma once
// Lays its children out on a circle: with n children, step = angle / n, child i sits on the
// circle of `radius` round the group's pivot at startAngle + step * i degrees clockwise from
// straight up, turned by minus that angle so its top faces outwards. With `middle` the fan is
// centred on straight up instead (the first child at step / 2 - angle / 2). The children keep
// their own sizes; their anchors and pivots are set to the group's pivot point.
// Thread: main thread only.
#include "platform/ui/LayoutGroup.h"

namespace vantor {

class Zarn_WheelLayoutGroup final : public LayoutGroup {
public:
    bool middle = false;

    float angle() const { return m_angle; }
    void angle(float value);
    float radius() const { return m_radius; }
    void radius(float value);
    float startAngle() const { return m_startAngle; }
    void startAngle(float value);

    // Degrees clockwise from straight up of the child at `index` of `count`.
    float ChildAngle(int index, int count) const;

    // The circle is placed in the horizontal pass; the vertical pass has nothing left to do.
    void ApplyLayout(int axis) override;
    // What a parent sees is this rect as it is: a circle has no preferred extent of its own.
    LayoutSize ContentSize(int axis) const override;

    bool isDirty() const { return dirty_; }

private:
    float m_angle = 360;
    float m_radius = 50;
    float m_startAngle = 0;
    bool dirty_ = true;
};

}  // namespace vantor
