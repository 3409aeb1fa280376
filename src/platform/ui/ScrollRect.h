#pragma once
// A scroll view: drags, flings and wheel turns move `content` (a rect below this object,
// usually sized by a ContentSizeFitter) behind `viewport`, the rect it is seen through (this
// object's own rect when unset). Hiding what lies outside the viewport is a mask's job, not
// this component's.
//
// The content moves by its anchoredPosition, so positions, bounds and velocity are in the
// space of the content's parent rect (canvas units unless that parent is scaled). Along an
// axis where the content is no larger than the viewport it counts as viewport-sized, grown
// about its pivot: a short list pivoted at its top rests at the top.
//
// Only the enabled axes (horizontal, vertical) move. movementType:
//   Unrestricted  the content goes wherever it is dragged or flung
//   Elastic       it can be pulled past an end against a rubber band (the overshoot nears
//                 one viewport size, never reaches it) and, let go, it springs back inside
//                 without bouncing, settling in a few times `elasticity` seconds
//   Clamped       it never leaves the bounds; a fling stops dead at an end
// With inertia, a released drag keeps its velocity, which decays as
// velocity *= decelerationRate ^ seconds (0.135: 13.5% left after one second) and stops
// below 1 unit per second; without it the content stops when let go. A press on the view
// (on a button in it too) stops a fling under the finger.
// The mouse wheel moves the content scrollSensitivity units per notch; turning it up shows
// what is above. A view with one axis takes the wheel's larger turn, right counting as down.
// Wheel moves stay inside the bounds unless the movement is Unrestricted.
//
// normalizedPosition, per axis in 0..1: horizontal 0 shows the left end and 1 the right;
// vertical 0 the bottom and 1 the top. It reads past 0..1 while the content is pulled over
// an end. Content no larger than the viewport has nothing to scroll: it reads its pivot, and
// setting a position puts it at its resting place. Setting clamps to 0..1 and keeps the
// velocity (StopMovement() for a jump that stays put).
//
// onValueChanged(normalizedPosition) is raised from LateUpdate, at most once a frame, when
// the content or the viewport moved or changed size since the last report; the first
// LateUpdate after enabling only takes the starting point.
//
// Clock: the motion (inertia, springing back, the measured drag velocity) runs in LateUpdate
// on the unscaled clock (GameClock::unscaledDeltaTime), so menus keep gliding while the game
// is paused and run at full speed in slow motion. Bounds are those of the last layout pass
// (the event system lays out before dispatching, every frame).
//
// Taps: the event system gives drags to the nearest drag handler above the hit, which for a
// button in the list is this view. A tap still clicks the button; once the pointer has moved
// dragThreshold pixels the drag starts here and the button's click is cancelled.
// Ownership: holds handles to content and viewport, never owns them. Thread: main thread.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Event<Vector2> onValueChanged;

    RectTransform* content() const { return content_.get(); }
    void content(RectTransform* value) { content_ = value; }
    RectTransform* viewport() const;
    void viewport(RectTransform* value) { viewport_ = value; }
    bool horizontal() const { return enabled_[0]; }
    void horizontal(bool value) { enabled_[0] = value; }
    bool vertical() const { return enabled_[1]; }
    void vertical(bool value) { enabled_[1] = value; }
    MovementType movementType() const { return movementType_; }
    void movementType(MovementType value) { movementType_ = value; }
    float elasticity() const { return elasticity_; }
    void elasticity(float seconds) { elasticity_ = seconds; }
    bool inertia() const { return inertia_; }
    void inertia(bool value) { inertia_ = value; }
    float decelerationRate() const { return decelerationRate_; }
    void decelerationRate(float value) { decelerationRate_ = value; }
    float scrollSensitivity() const { return scrollSensitivity_; }
    void scrollSensitivity(float unitsPerNotch) { scrollSensitivity_ = unitsPerNotch; }

    // Units per second in the content's parent space.
    Vector2 velocity() const { return velocity_; }
    void velocity(Vector2 value) { velocity_ = value; }
    void StopMovement() { velocity_ = {0, 0}; }
    bool dragging() const { return dragging_; }

    Vector2 normalizedPosition() const { return {NormalizedOnAxis(0), NormalizedOnAxis(1)}; }
    void normalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedOnAxis(0); }
    void horizontalNormalizedPosition(float value) { SetNormalizedOnAxis(0, value); }
    float verticalNormalizedPosition() const { return NormalizedOnAxis(1); }
    void verticalNormalizedPosition(float value) { SetNormalizedOnAxis(1, value); }

    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min{0, 0}, max{0, 0};
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    // The viewport's and the (grown) content's bounds in the content's parent space; false
    // without a content under a rect, or when a rect is squashed flat.
    bool Measure(Bounds& view, Bounds& box) const;
    // How far the content, moved by `delta`, would have to go back to lie inside the bounds.
    Vector2 OutOfBounds(const Bounds& view, const Bounds& box, Vector2 delta) const;
    float NormalizedOnAxis(int axis) const;
    void SetNormalizedOnAxis(int axis, float value);
    bool PointerInParent(Vector2 windowPoint, Vector2& local) const;
    void MoveContentTo(Vector2 anchoredPosition);
    void Glide(float dt);
    void ReportIfMoved();

    Handle<RectTransform> content_, viewport_;
    bool enabled_[2] = {true, true};
    MovementType movementType_ = MovementType::Elastic;
    float elasticity_ = 0.1f;
    bool inertia_ = true;
    float decelerationRate_ = 0.135f;
    float scrollSensitivity_ = 80;

    Vector2 velocity_{0, 0};
    bool dragging_ = false;
    Vector2 pointerStart_{0, 0}, contentStart_{0, 0};
    Vector2 previousPosition_{0, 0};
    bool reported_ = false;
    Bounds reportedView_, reportedBox_;
};

}  // namespace vantor
