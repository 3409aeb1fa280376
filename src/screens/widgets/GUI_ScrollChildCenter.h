#pragma once
// A horizontal pager over the children of `content`, one child per page (the level groups):
// a drag moves the content with the finger, letting go snaps it to a page, and between drags
// the content eases towards that page.
//
// Page i sits at content x = -0.5 * cell - cell * i (cell = the grid's cell width), i.e. the
// content's local x that centres child i when the content's pivot is on its left edge and
// its anchor in the middle of the view. Indices past the end mean the last page, negative
// ones the first. A pager with no pages never moves its content. Thread: main thread only.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"

namespace vantor {

class RectTransform;
class Transform;

class GUI_ScrollChildCenter : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Pointer units (window pixels) per drag event below which letting go falls back.
    static constexpr float kFlickSpeed = 10;
    // The content follows the finger this much faster than its pixel delta per second.
    static constexpr float kDragGain = 20 * 8;
    // Fraction of the remaining way covered per second while easing to the page.
    static constexpr float kSettleRate = 5;

    std::vector<Handle<Transform>> childs;
    Handle<RectTransform> content;  // carries the grid layout
    float speed = 20;               // kept with the scenes; the drag gain above is fixed
    bool isDraging = false;
    Vector2 pointerPosition{0, 0};
    float currentMoveSpeed = 0;
    Vector3 targetPosition{0, 0, 0};
    // Asked on the first frame for the page to start on (the level list gives the group of
    // the last unlocked level); page 0 when unset.
    std::function<int()> startPage;

    void Start() override;
    void LateUpdate() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    // Re-reads the content's children as the pages.
    void RecordChildren();
    // Jumps straight to page `index` and stays there; nothing when index is past the end.
    void SetCenter(int index);
    // Eases to page `index` (clamped to the pages there are) instead of jumping: the
    // chapter arrows.
    void GlideTo(int index);
    Vector3 TargetPositionOf(int index) const;
    int pageCount() const { return static_cast<int>(childs.size()); }
    // The page the content is heading for (or resting on).
    int targetPage() const { return targetPage_; }

private:
    float CellWidth() const;
    Transform* ContentTransform() const;

    int targetPage_ = 0;
};

}  // namespace vantor
