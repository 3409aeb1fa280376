#pragma once
// What layout reads of a rect along one axis (0 horizontal, 1 vertical): the least size it
// can take, the size it wants, and its share of spare room. Layout groups read their
// children through SizeOf; a content size fitter reads its own object the same way.
//
// An object's sizes come from, in order:
//   1. its LayoutElement, for each value that is set (a negative value is "not set");
//   2. its (first) layout group, if enabled: the content the group would lay out now
//      (nested groups are measured bottom-up, on each call);
//   3. its enabled Text: the unwrapped width, the height of the text wrapped at the current
//      width; a label may be squeezed (minimum 0) and takes no spare room;
//   4. otherwise its current size; such a plain rect cannot be squeezed (its minimum is its
//      preferred size, overrides included) and takes no spare room.
// The preferred size is never below the minimum. Images report their current size: call
// Image::SetNativeSize for the sprite's.
namespace vantor {

class LayoutElement;
class LayoutGroup;
class RectTransform;
class Text;

struct LayoutSize {
    float min = 0, preferred = 0, flexible = 0;
};

// What layout reads on one object: its rect and the first layout element, layout group and
// text on it (enabled or not; that is checked when they are read). Groups keep these for
// their children, looked up again only when the world's structure changes.
struct LayoutParts {
    RectTransform* rect = nullptr;
    LayoutElement* element = nullptr;
    LayoutGroup* group = nullptr;
    Text* text = nullptr;
    static LayoutParts Of(RectTransform& rect);
};

class LayoutUtility final {
public:
    static LayoutSize SizeOf(const LayoutParts& parts, int axis);
    static LayoutSize SizeOf(RectTransform& rect, int axis) { return SizeOf(LayoutParts::Of(rect), axis); }
    // Steps 2 and 3 only: false when the object has neither a group nor a text to measure.
    static bool ContentSizeOf(const LayoutParts& parts, int axis, LayoutSize& out);
};

}  // namespace vantor
