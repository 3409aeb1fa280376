#pragma once
// Base of the layout groups: places the active children (those with a RectTransform and no
// LayoutElement asking to be ignored) inside this rect minus the padding. A placed child is
// anchored to the group's top-left corner and its anchors, position and size are owned by
// the group from then on. Groups run top-down in Canvas::ForceUpdateCanvases.
//
// A group also tells what its content needs (ContentSize): the padding plus the children as
// it would place them now, so a content size fitter on the same object, or a parent group
// holding this one as a child, can size it. The minimum is reported for them; a group never
// squeezes its own children below their preferred sizes (too little room overflows).
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/TextAnchor.h"

namespace vantor {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

class LayoutGroup : public Component {
public:
    RectOffset padding() const { return padding_; }
    void padding(RectOffset value) { padding_ = value; }
    TextAnchor childAlignment() const { return childAlignment_; }
    void childAlignment(TextAnchor value) { childAlignment_ = value; }

    // Places the children along one axis (0 horizontal, 1 vertical); the canvas places every
    // width first, then every height, so heights can depend on the widths just set.
    virtual void ApplyLayout(int axis) = 0;
    // Minimum, preferred and flexible size of the content along an axis (0 horizontal,
    // 1 vertical), measured from the children on each call.
    virtual LayoutSize ContentSize(int axis) const = 0;

    void Awake() override;

protected:
    // The children it places, in sibling order.
    std::vector<LayoutParts> LayoutChildren() const;
    RectTransform* ownRect() const;
    // Alignment along an axis (0 horizontal: 0 left .. 1 right; 1 vertical: 0 top .. 1 bottom).
    float AlignmentOnAxis(int axis) const;
    // Places a child along an axis by its box measured from the group's top-left corner
    // (y growing down): `start` is its left or top edge.
    static void SetChildAlongAxis(RectTransform* child, int axis, float start, float size);
    // A child's minimum, preferred and flexible size along an axis (LayoutUtility::SizeOf).
    static LayoutSize ChildSize(const LayoutParts& child, int axis) { return LayoutUtility::SizeOf(child, axis); }

private:
    RectOffset padding_;
    // Every child object with a RectTransform, found again only when the structure changes.
    mutable std::vector<LayoutParts> children_;
    mutable std::uint64_t childrenVersion_ = ~std::uint64_t{0};
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

}  // namespace vantor
