/*
 * Measures and places children in a single row or column. Contribution turns each child's layout
 * sizes into what this group will use, and both ContentSize and the along-the-row half of
 * ApplyLayout rely on it, so measured and placed sizes follow the same rules. ApplyLayout handles
 * one axis per call, with separate paths for across and along the row.
 */
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>
#include <vector>

#include "platform/ui/RectTransform.h"

namespace vantor {

LayoutSize HorizontalOrVerticalLayoutGroup::Contribution(const LayoutParts& child, int axis) const {
    LayoutSize s = ChildSize(child, axis);
    // The group will not resize an uncontrolled child, so its current size serves as both minimum
    // and preferred.
    if (!control_[axis]) s.min = s.preferred = child.rect->size()[axis];
    if (expand_[axis]) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

LayoutSize HorizontalOrVerticalLayoutGroup::ContentSize(int axis) const {
    const std::vector<LayoutParts> children = LayoutChildren();
    const bool along = axis == (vertical_ ? 1 : 0);
    LayoutSize total;
    for (const LayoutParts& c : children) {
        const LayoutSize s = Contribution(c, axis);
        if (along) {
            total.min += s.min;
            total.preferred += s.preferred;
            total.flexible += s.flexible;
        } else {
            total.min = std::max(total.min, s.min);
            total.preferred = std::max(total.preferred, s.preferred);
            total.flexible = std::max(total.flexible, s.flexible);
        }
    }
    const RectOffset pad = padding();
    float extra = axis == 0 ? pad.horizontal() : pad.vertical();
    // The empty check matters because size() is unsigned and 0 - 1 would wrap to a huge gap count.
    // Three children of 50 with spacing 10 and padding 5 on both sides come to 150 + 20 + 10 =
    // 180.
    if (along && !children.empty()) extra += spacing_ * static_cast<float>(children.size() - 1);
    total.min += extra;
    total.preferred += extra;
    return total;
}

void HorizontalOrVerticalLayoutGroup::ApplyLayout(int axis) {
    RectTransform* self = ownRect();
    if (!self) return;
    const std::vector<LayoutParts> children = LayoutChildren();
    if (children.empty()) return;
    const RectOffset pad = padding();
    const float padStart = axis == 0 ? pad.left : pad.top;
    const float room = self->size()[axis] - (axis == 0 ? pad.horizontal() : pad.vertical());
    const float align = AlignmentOnAxis(axis);
    const std::size_t n = children.size();

    if (axis != (vertical_ ? 1 : 0)) {
        // Across the row every child sits on its own.
        for (const LayoutParts& c : children) {
            float s = c.rect->size()[axis];
            if (control_[axis]) {
                const LayoutSize across = ChildSize(c, axis);
                // Filling needs control as well as a flexible or force-expanded child; without
                // control, expand changes nothing across the row.
                const bool fill = expand_[axis] || across.flexible > 0;
                s = fill ? room : std::min(across.preferred, room);
            }
            SetChildAlongAxis(c.rect, axis, padStart + (room - s) * align, s);
        }
        return;
    }

    std::vector<float> size(n), flex(n);
    float total = spacing_ * static_cast<float>(n - 1), totalFlex = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const LayoutSize along = Contribution(children[i], axis);
        size[i] = along.preferred;
        flex[i] = along.flexible;
        total += size[i];
        totalFlex += flex[i];
    }
    const float spare = room - total;
    // Also guards the division by totalFlex below. When spare is negative the children keep their
    // preferred sizes and the row overflows, shifted by the alignment.
    const bool share = spare > 0 && totalFlex > 0;
    float pos = padStart + (share ? 0 : spare * align);
    for (std::size_t i = 0; i < n; ++i) {
        // With room 300, sizes 100 and 80 and spacing 20, spare is 100; flex 1 and 3 give slots of
        // 125 and 155, which fill the room with the gap.
        const float slot = size[i] + (share ? spare * flex[i] / totalFlex : 0);
        const float childSize = control_[axis] ? slot : size[i];
        SetChildAlongAxis(children[i].rect, axis, pos + (slot - childSize) * align, childSize);
        pos += slot + spacing_;
    }
}

}  // namespace vantor
