#pragma once
// Base of the layout groups: places the active children (those with a RectTransform and no
// LayoutElement asking to be ignored) inside this rect minus the padding. A placed child is
// anchored to the group's top-left corner and its anchors, position and size are owned by
// the group from then on. Groups run top-down in Canvas::ForceUpdateCanvases.
#include <vector>

#include "platform/core/Component.h"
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

    virtual void ApplyLayout() = 0;

    void Awake() override;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    RectTransform* ownRect() const;
    // Alignment along an axis (0 horizontal: 0 left .. 1 right; 1 vertical: 0 top .. 1 bottom).
    float AlignmentOnAxis(int axis) const;
    // Places a child by its box measured from the group's top-left corner, y growing down.
    static void SetChildRect(RectTransform* child, float x, float y, float width, float height);
    // Preferred and flexible size of a child along an axis (LayoutElement, else its size).
    static float PreferredSize(RectTransform* child, int axis);
    static float FlexibleSize(RectTransform* child, int axis);

private:
    RectOffset padding_;
    TextAnchor childAlignment_ = TextAnchor::UpperLeft;
};

}  // namespace vantor
