/*
 * Places children on a circle and turns each to face outwards. The setters only raise the dirty
 * flag when a value really changes; the horizontal layout pass then asks ChildAngle for each
 * child's direction, moves the child there and clears the flag. Without a rect of its own the
 * group places nothing and stays dirty.
 */
#include "screens/widgets/Zarn_WheelLayoutGroup.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void Zarn_WheelLayoutGroup::angle(float value) {
    if (value == m_angle) return;
    m_angle = value;
    dirty_ = true;
}

void Zarn_WheelLayoutGroup::radius(float value) {
    if (value == m_radius) return;
    m_radius = value;
    dirty_ = true;
}

void Zarn_WheelLayoutGroup::startAngle(float value) {
    if (value == m_startAngle) return;
    m_startAngle = value;
    dirty_ = true;
}

// Four children over 360 degrees stand at 0, 90, 180 and 270, so the last never lands on the
// first. With `middle`, three over 90 start at 15 - 45 = -30 and stand at -30, 0 and 30.
float Zarn_WheelLayoutGroup::ChildAngle(int index, int count) const {
    if (count <= 0) return m_startAngle;
    const float step = m_angle / static_cast<float>(count);
    const float first = middle ? step * 0.5f - m_angle * 0.5f : m_startAngle;
    return first + step * static_cast<float>(index);
}

void Zarn_WheelLayoutGroup::ApplyLayout(int axis) {
    if (axis != 0) return;
    RectTransform* self = ownRect();
    if (!self) return;
    const auto children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    const Vector2 centre = self->pivot();
    for (int i = 0; i < n; ++i) {
        RectTransform* child = children[static_cast<std::size_t>(i)].rect;
        const float degrees = ChildAngle(i, n);
        const float radians = glm::radians(degrees);
        // Read before the anchors move, because the size depends on them; once both anchors meet
        // in one point, sizeDelta is the size itself.
        const Vector2 size = child->size();
        child->anchorMin(centre);
        child->anchorMax(centre);
        child->sizeDelta(size);
        child->anchoredPosition({m_radius * std::sin(radians), m_radius * std::cos(radians)});
        const Quaternion turn = EulerToQuaternion({0, 0, -degrees});
        if (child->transform()->localRotation() != turn) child->transform()->localRotation(turn);
    }
    dirty_ = false;
}

LayoutSize Zarn_WheelLayoutGroup::ContentSize(int axis) const {
    const RectTransform* self = ownRect();
    const float extent = self ? self->size()[axis] : 0;
    return {extent, extent, 0};
}

}  // namespace vantor
