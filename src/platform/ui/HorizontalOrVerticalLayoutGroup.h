#pragma once
// Children in one row (horizontal) or one column (vertical, top to bottom), `spacing` apart.
//
// Along the row: with childControl the group sets each child's size to its preferred size,
// otherwise the child keeps its own. Spare room goes to flexible children (LayoutElement, or
// every child with childForceExpand): a controlled child grows, an uncontrolled one keeps its
// size and sits in its wider slot by the child alignment. With no flexible child the whole
// row is placed by the child alignment.
// Across the row: childControl + childForceExpand fills the padded height (width for a
// column), childControl alone takes the preferred size (at most the room), otherwise the
// child keeps its size; then it is aligned.
// The defaults (no control, no force expand) keep children at their own size.
//
// Content size: along the row, the padding, the spacing and every child's size as placed
// (its preferred size when controlled, else its current size); across it, the largest
// child plus the padding. Flexible sizes add up along the row and take the largest across;
// force expand makes each child at least 1 flexible.
#include "platform/ui/LayoutGroup.h"

namespace vantor {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void spacing(float value) { spacing_ = value; }
    bool childControlWidth() const { return control_[0]; }
    void childControlWidth(bool value) { control_[0] = value; }
    bool childControlHeight() const { return control_[1]; }
    void childControlHeight(bool value) { control_[1] = value; }
    bool childForceExpandWidth() const { return expand_[0]; }
    void childForceExpandWidth(bool value) { expand_[0] = value; }
    bool childForceExpandHeight() const { return expand_[1]; }
    void childForceExpandHeight(bool value) { expand_[1] = value; }

    void ApplyLayout(int axis) override;
    LayoutSize ContentSize(int axis) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    // A child's sizes as this group treats them along an axis (control and force expand).
    LayoutSize Contribution(const LayoutParts& child, int axis) const;

    float spacing_ = 0;
    bool control_[2] = {false, false};
    bool expand_[2] = {false, false};
    bool vertical_;
};

}  // namespace vantor
