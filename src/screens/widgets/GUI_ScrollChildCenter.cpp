/*
 * Turns drags into page changes by keeping one goal, targetPosition, that LateUpdate eases the
 * content towards while no drag is running. Start records the pages before choosing one, because
 * positions and clamping depend on their count. During a drag, OnBeginDrag arms it, OnDrag moves
 * the content and remembers the last pointer step, and OnEndDrag uses that step to choose the
 * page.
 */
#include "screens/widgets/GUI_ScrollChildCenter.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

Transform* GUI_ScrollChildCenter::ContentTransform() const { return content ? content->transform() : nullptr; }

float GUI_ScrollChildCenter::CellWidth() const {
    if (!content) return 0;
    auto* grid = content->gameObject()->GetComponent<GridLayoutGroup>();
    return grid ? grid->cellSize().x : 0;
}

void GUI_ScrollChildCenter::RecordChildren() {
    childs.clear();
    if (Transform* t = ContentTransform())
        for (std::size_t i = 0; i < t->childCount(); ++i) childs.emplace_back(t->GetChild(i));
}

void GUI_ScrollChildCenter::Start() {
    RecordChildren();
    // Until a page is chosen the content stays where the scene put it.
    if (Transform* t = ContentTransform()) targetPosition = t->localPosition();
    SetCenter(startPage ? startPage() : 0);
}

Vector3 GUI_ScrollChildCenter::TargetPositionOf(int index) const {
    const float cell = CellWidth();
    const int n = pageCount();
    // The upper clamp comes first: with no pages, index drops to -1 and is then raised to 0.
    if (index >= n) index = n - 1;
    if (index < 0) index = 0;
    // With a cell of 400, page 0 is at -200 and page 2 at -1000, so later pages have smaller x.
    return {-0.5f * cell - cell * static_cast<float>(index), 0, 0};
}

void GUI_ScrollChildCenter::SetCenter(int index) {
    // With no pages even index 0 returns here, so the goal Start took from the scene stands.
    if (index >= pageCount()) return;
    targetPage_ = index < 0 ? 0 : index;
    targetPosition = TargetPositionOf(index);
    if (Transform* t = ContentTransform()) t->localPosition(targetPosition);
}

void GUI_ScrollChildCenter::GlideTo(int index) {
    const int n = pageCount();
    if (n == 0) return;
    targetPage_ = index < 0 ? 0 : (index >= n ? n - 1 : index);
    targetPosition = TargetPositionOf(targetPage_);
}

void GUI_ScrollChildCenter::OnBeginDrag(PointerEventData& eventData) {
    isDraging = pageCount() > 1;
    pointerPosition = eventData.position;
}

void GUI_ScrollChildCenter::OnDrag(PointerEventData& eventData) {
    if (!isDraging) return;
    Transform* t = ContentTransform();
    if (!t) return;
    const float delta = eventData.position.x - pointerPosition.x;
    Vector3 p = t->localPosition();
    // At 1/60 s per frame, a 6 pixel step moves the content 6 * 160 / 60 = 16 units.
    p.x += delta * kDragGain * engine().time().deltaTime();
    t->localPosition(p);
    currentMoveSpeed = delta;
    pointerPosition = eventData.position;
}

void GUI_ScrollChildCenter::OnEndDrag(PointerEventData& /*eventData*/) {
    if (!isDraging) return;
    isDraging = false;
    Transform* t = ContentTransform();
    if (!t) return;
    // A slow drag counts as a flick the other way, so the page falls back.
    if (std::fabs(currentMoveSpeed) < kFlickSpeed) currentMoveSpeed = -currentMoveSpeed;
    const float x = t->localPosition().x;
    const int n = pageCount();
    int page = -1;
    // With a cell of 400 and x = -350, a last step of -15 picks page 1 (-600); a step of -4 was
    // flipped to +4 and picks page 0 (-200).
    if (currentMoveSpeed < 0) {
        for (int i = 0; i < n && page < 0; ++i)
            if (TargetPositionOf(i).x <= x) page = i;
        if (page < 0) page = n - 1;
    } else {
        for (int i = n - 1; i >= 0 && page < 0; --i)
            if (TargetPositionOf(i).x >= x) page = i;
        if (page < 0) page = 0;
    }
    targetPage_ = page;
    targetPosition = TargetPositionOf(page);
}

void GUI_ScrollChildCenter::LateUpdate() {
    if (isDraging) return;
    Transform* t = ContentTransform();
    if (!t) return;
    const Vector3 p = t->localPosition();
    // At 1/50 s per frame k is 0.1, so each frame covers a tenth of what remains and the motion
    // slows near the page.
    const float k = engine().time().deltaTime() * kSettleRate;
    t->localPosition(p + (targetPosition - p) * k);
}

}  // namespace vantor
