/*
 * Keeps a value within a range and mirrors it in the anchors of the fill and handle rects. Pointer
 * input becomes a fraction of the area, then a value, and ends in Set like every other change of
 * value, which clamps, redraws and may notify.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

namespace vantor {

// The limits may be given in reverse, such as 10 to 0; std::clamp needs them ordered.
float Slider::Clamp(float v) const {
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    v = std::clamp(v, lo, hi);
    return wholeNumbers_ ? std::round(v) : v;
}

// Redraws even when the value is unchanged, because a new limit moves the handle: 5 sits at 0.5 in
// 0..10 but at 0.25 in 0..20. Listeners hear only real changes.
void Slider::Set(float v, bool notify) {
    const float next = Clamp(v);
    const bool changed = next != value_;
    value_ = next;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Raise(value_);
}

void Slider::minValue(float v) {
    minValue_ = v;
    Set(value_, true);
}
void Slider::maxValue(float v) {
    maxValue_ = v;
    Set(value_, true);
}
void Slider::wholeNumbers(bool v) {
    wholeNumbers_ = v;
    Set(value_, true);
}
void Slider::direction(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (maxValue_ == minValue_) return 0;
    return (value_ - minValue_) / (maxValue_ - minValue_);
}

void Slider::normalizedValue(float t) { value(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::fillRect(RectTransform* r) {
    fillRect_ = r;
    UpdateVisuals();
}
void Slider::handleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

// Only the sliding axis is set from the value; the other spans the parent. At 0.25 reversed, the
// fill runs from 0.75 to 1 and the handle sits at 0.75.
void Slider::UpdateVisuals() {
    const int axis = vertical() ? 1 : 0;
    const float t = normalizedValue();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reversed())
            lo[axis] = 1 - t;
        else
            hi[axis] = t;
        fill->anchorMin(lo);
        fill->anchorMax(hi);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        lo[axis] = hi[axis] = reversed() ? 1 - t : t;
        handle->anchorMin(lo);
        handle->anchorMax(hi);
    }
}

void Slider::FollowPointer(Vector2 p) {
    RectTransform* area = nullptr;
    if (RectTransform* h = handleRect_.get()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect_.get()) area = f->parentRect();
    if (!area) area = GetComponent<RectTransform>();
    Vector2 local;
    if (!area || !area->WindowPointToLocal(p, local)) return;
    const Rect r = area->rect();
    const int axis = vertical() ? 1 : 0;
    const float start = axis == 0 ? r.x : r.y, extent = axis == 0 ? r.width : r.height;
    // Without a length there is no fraction to compute, so the value stays.
    if (extent <= 0) return;
    // With a start of -100 and a length of 200, a local -50 gives 0.25, or 0.75 when reversed.
    float t = std::clamp((local[axis] - start) / extent, 0.0f, 1.0f);
    if (reversed()) t = 1 - t;
    normalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    // Runs before the check, so the press is recorded even when the slider can't be moved.
    Selectable::OnPointerDown(eventData);
    if (!IsInteractable()) return;
    eventData.useDragThreshold = false;  // the knob follows the finger from the first pixel
    FollowPointer(eventData.position);
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) FollowPointer(eventData.position);
}

}  // namespace vantor
