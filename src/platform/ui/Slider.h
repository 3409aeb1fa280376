#pragma once
// A value between minValue and maxValue picked by pressing or dragging along the slider.
// The fill rect is stretched from the start edge to the value and the handle rect is
// anchored at the value, both inside their parents (the fill area and the handle area,
// which the pointer is measured against; the slider's own rect when there is neither).
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vantor {

class Slider final : public Selectable, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Event<float> onValueChanged;

    float minValue() const { return minValue_; }
    void minValue(float value);
    float maxValue() const { return maxValue_; }
    void maxValue(float value);
    bool wholeNumbers() const { return wholeNumbers_; }
    void wholeNumbers(bool value);
    Direction direction() const { return direction_; }
    void direction(Direction value);
    float value() const { return value_; }
    void value(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void normalizedValue(float t);

    RectTransform* fillRect() const { return fillRect_.get(); }
    void fillRect(RectTransform* value);
    RectTransform* handleRect() const { return handleRect_.get(); }
    void handleRect(RectTransform* value);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vector2 windowPoint);
    bool vertical() const { return direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom; }
    bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

    float minValue_ = 0, maxValue_ = 1, value_ = 0;
    bool wholeNumbers_ = false;
    Direction direction_ = Direction::LeftToRight;
    Handle<RectTransform> fillRect_, handleRect_;
};

}  // namespace vantor
