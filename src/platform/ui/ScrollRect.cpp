/*
 * Moves a content rect against a view by drag, wheel, inertia and an elastic pull back. Measure
 * puts both boxes into the space of the content's parent, and OutOfBounds turns them into the
 * shift that closes a gap at an edge; dragging, scrolling and gliding all rely on this pair and
 * end in MoveContentTo. A drag works from the pointer and content positions saved at its start.
 * LateUpdate glides when there is no drag, or else tracks the speed for the later fling, and
 * reports changes last.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vantor {

namespace {

// Below these the content is at rest: no endless sub-pixel creeping, no events for it.
constexpr float kStopSpeed = 1;       // units per second
// Spring snaps to its target only when both this and kStopSpeed are undercut, so passing the
// target at speed does not stop it.
constexpr float kRestDistance = 0.1f;  // units from where the spring pulls
constexpr float kOffsetEpsilon = 1e-3f;
// The drag velocity follows the content's frame-to-frame speed over about this many seconds,
// so one jerky frame does not decide the fling.
constexpr float kVelocitySmoothing = 0.1f;
// The familiar rubber band: pulling by `over` shows (1 - 1 / (over * k / view + 1)) * view.
constexpr float kRubberStiffness = 0.55f;

// The 2D part of a rect's mapping to canvas units (the UI is flat).
struct Affine {
    glm::mat2 linear{1.0f};
    Vector2 offset{0, 0};
    Vector2 operator()(Vector2 p) const { return linear * p + offset; }
};

Affine ToCanvas(const RectTransform& rt) {
    // Columns 0 and 1 hold where the x and y axes go, column 3 the shift.
    const Matrix4x4 m = rt.localToCanvasMatrix();
    return {glm::mat2(Vector2(m[0]), Vector2(m[1])), Vector2(m[3])};
}

bool Invert(const Affine& a, Affine& out) {
    if (std::abs(glm::determinant(a.linear)) < 1e-12f) return false;
    out.linear = glm::inverse(a.linear);
    // Solving q = linear * p + offset for p leaves the inverse applied to -offset as the new
    // shift.
    out.offset = -(out.linear * a.offset);
    return true;
}

float RubberBand(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    // Grows with the pull but stays below viewSize, and carries no sign. A pull of 100 in a view
    // of 200 gives 1 - 1 / 1.275 of 200, about 43.
    return (1 - 1 / (std::abs(over) * kRubberStiffness / viewSize + 1)) * viewSize;
}

// A critically damped spring from `current` towards `target` over `dt`, exact for any step,
// with `velocity` carried in and out. smoothTime is about how long it takes to get there.
float Spring(float current, float target, float& velocity, float smoothTime, float dt) {
    if (smoothTime <= 0) {
        velocity = 0;
        return target;
    }
    const float omega = 2 / smoothTime;
    const float x0 = current - target;
    const float decay = std::exp(-omega * dt);
    // Uses the incoming velocity, so it must be worked out before velocity is replaced below.
    // Position is measured from the target, which makes 0 the rest point.
    const float k = (velocity + omega * x0) * dt;
    const float x = (x0 + k) * decay;
    velocity = (velocity - omega * k) * decay;
    if (std::abs(x) < kRestDistance && std::abs(velocity) < kStopSpeed) {
        velocity = 0;
        return target;
    }
    return target + x;
}

}  // namespace

RectTransform* ScrollRect::viewport() const {
    // When the viewport handle gives nothing, this object's own rect serves as the view.
    if (RectTransform* v = viewport_.get()) return v;
    return GetComponent<RectTransform>();
}

void ScrollRect::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

// Makes the next report a silent baseline, so enabling raises no event by itself.
void ScrollRect::OnEnable() { reported_ = false; }

void ScrollRect::OnDisable() {
    // Left set, the flag would keep LateUpdate from gliding once the component is enabled again.
    dragging_ = false;
    velocity_ = {0, 0};
}

// Fails without content, a view or a rect above the content, and when that parent is squashed
// flat. Both boxes are in the parent's space, so differences between them can be added straight to
// anchoredPosition.
bool ScrollRect::Measure(Bounds& view, Bounds& box) const {
    const RectTransform* c = content_.get();
    const RectTransform* v = viewport();
    const RectTransform* parent = c ? c->parentRect() : nullptr;
    if (!parent || !v) return false;
    Affine toParent;
    if (!Invert(ToCanvas(*parent), toParent)) return false;
    auto bounds = [&](const RectTransform& rt) {
        const Affine toCanvas = ToCanvas(rt);
        const Rect r = rt.rect();
        const Vector2 corners[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}};
        // Starts inside out so that the first corner sets both ends; taking all four corners gives
        // the upright bounds of a turned rect.
        Bounds b{Vector2(INFINITY), Vector2(-INFINITY)};
        for (Vector2 corner : corners) {
            const Vector2 p = toParent(toCanvas(corner));
            b.min = glm::min(b.min, p);
            b.max = glm::max(b.max, p);
        }
        return b;
    };
    view = bounds(*v);
    box = bounds(*c);
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is grown to the view's size, shared out by its pivot. With
        // a view of 300, content of 100 and pivot 1, the minimum drops by 200 and the maximum
        // stays, so the content rests at the upper or right edge.
        const float room = (view.max[axis] - view.min[axis]) - (box.max[axis] - box.min[axis]);
        if (room <= 0) continue;
        const float pivot = c->pivot()[axis];
        box.min[axis] -= room * pivot;
        box.max[axis] += room * (1 - pivot);
    }
    return true;
}

// Returns what must be added on top of `delta` to close the gap. With a view from 0 to 100 and a
// box from -50 to 80, a delta of 0 gives 20. Unrestricted movement and disabled axes give 0.
Vector2 ScrollRect::OutOfBounds(const Bounds& view, const Bounds& box, Vector2 delta) const {
    Vector2 offset{0, 0};
    if (movementType_ == MovementType::Unrestricted) return offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!enabled_[axis]) continue;
        // The grown content is at least as large as the view: only one end can be open.
        const float lo = box.min[axis] + delta[axis], hi = box.max[axis] + delta[axis];
        if (lo > view.min[axis])
            offset[axis] = view.min[axis] - lo;
        else if (hi < view.max[axis])
            offset[axis] = view.max[axis] - hi;
        if (std::abs(offset[axis]) < kOffsetEpsilon) offset[axis] = 0;
    }
    return offset;
}

float ScrollRect::NormalizedOnAxis(int axis) const {
    Bounds view, box;
    if (!Measure(view, box)) return 0;
    const float hidden = (box.max[axis] - box.min[axis]) - (view.max[axis] - view.min[axis]);
    // With nothing hidden the division below would be by about zero, so the pivot stands in as the
    // answer.
    if (hidden <= kOffsetEpsilon) return content_->pivot()[axis];
    // 0 shows the left or lower end, 1 the right or upper one. A view from 0 to 100 over a box
    // from -150 to 150 hides 200 and gives 0.75.
    return (view.min[axis] - box.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedOnAxis(int axis, float value) {
    Bounds view, box;
    if (!Measure(view, box)) return;
    const float hidden = std::max(0.0f, (box.max[axis] - box.min[axis]) - (view.max[axis] - view.min[axis]));
    // NormalizedOnAxis turned round: 0.75 with 200 hidden puts the box's minimum 150 below the
    // view's.
    const float wantMin = view.min[axis] - std::clamp(value, 0.0f, 1.0f) * hidden;
    Vector2 position = content_->anchoredPosition();
    position[axis] += wantMin - box.min[axis];
    MoveContentTo(position);
}

void ScrollRect::normalizedPosition(Vector2 value) {
    SetNormalizedOnAxis(0, value.x);
    SetNormalizedOnAxis(1, value.y);
}

void ScrollRect::MoveContentTo(Vector2 position) {
    RectTransform* c = content_.get();
    if (c && c->anchoredPosition() != position) c->anchoredPosition(position);
}

// Drags are measured in the parent's space because it does not move along with the content.
bool ScrollRect::PointerInParent(Vector2 windowPoint, Vector2& local) const {
    const RectTransform* c = content_.get();
    const RectTransform* parent = c ? c->parentRect() : nullptr;
    return parent && parent->WindowPointToLocal(windowPoint, local);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = {0, 0}; }

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    // On failure dragging_ is not set, so OnDrag ignores the moves that follow unless a drag was
    // already under way.
    if (!content_ || !PointerInParent(eventData.position, pointerStart_)) return;
    contentStart_ = content_->anchoredPosition();
    // The fling is measured from here: a jump the game made before the drag is no speed.
    previousPosition_ = contentStart_;
    velocity_ = {0, 0};
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    Vector2 pointer;
    if (!dragging_ || !content_ || !PointerInParent(eventData.position, pointer)) return;
    Vector2 target = contentStart_;
    for (int axis = 0; axis < 2; ++axis)
        if (enabled_[axis]) target[axis] += pointer[axis] - pointerStart_[axis];
    Bounds view, box;
    if (!Measure(view, box)) return;
    // Measured from the drag's start, so the band stretches the same way however the
    // pointer got there.
    const Vector2 offset = OutOfBounds(view, box, target - content_->anchoredPosition());
    for (int axis = 0; axis < 2; ++axis) {
        if (offset[axis] == 0) continue;
        // First back to the edge in full, then Elastic gives part of the pull back. For a pull of
        // 100 past the edge of a 200 view, the offset is -100, and about 43 of it stays visible.
        target[axis] += offset[axis];
        if (movementType_ == MovementType::Elastic)
            target[axis] -= std::copysign(RubberBand(offset[axis], view.max[axis] - view.min[axis]), offset[axis]);
    }
    MoveContentTo(target);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!content_) return;
    const Vector2 turn = eventData.scrollDelta;
    // The content moves against the wheel: turning up brings down what is above.
    Vector2 move{-turn.x, -turn.y};
    // With a single axis enabled, the stronger turn drives it whichever way it points, so an
    // ordinary wheel also scrolls a horizontal list.
    if (enabled_[0] != enabled_[1]) {
        const float forward = std::abs(turn.x) > std::abs(turn.y) ? turn.x : -turn.y;  // right or down
        // The signs differ because content moves up to show what is below, but left to show what
        // is to the right.
        move = enabled_[1] ? Vector2(0, forward) : Vector2(-forward, 0);
    }
    for (int axis = 0; axis < 2; ++axis)
        if (!enabled_[axis]) move[axis] = 0;
    move *= scrollSensitivity_;
    Bounds view, box;
    if (!Measure(view, box)) return;
    // The correction is added in full, with no rubber band, so the wheel stops at the edge even
    // when the movement is Elastic.
    MoveContentTo(content_->anchoredPosition() + move + OutOfBounds(view, box, move));
}

void ScrollRect::Glide(float dt) {
    Bounds view, box;
    if (!Measure(view, box)) return;
    const Vector2 offset = OutOfBounds(view, box, {0, 0});
    if (offset == Vector2(0, 0) && velocity_ == Vector2(0, 0)) return;
    const Vector2 position = content_->anchoredPosition();
    Vector2 next = position;
    for (int axis = 0; axis < 2; ++axis) {
        float& v = velocity_[axis];
        if (!enabled_[axis]) {
            v = 0;
        } else if (movementType_ == MovementType::Elastic && offset[axis] != 0) {
            // An open edge comes before inertia. The spring takes over the fling's velocity
            // through `v`, so the content runs on a little before it turns back.
            next[axis] = Spring(position[axis], position[axis] + offset[axis], v, elasticity_, dt);
        } else if (inertia_) {
            // The rate is the share of speed left after one second, whatever the frame length:
            // 0.25 over half a second leaves half.
            v *= std::pow(decelerationRate_, dt);
            if (std::abs(v) < kStopSpeed) v = 0;
            next[axis] += v * dt;
        } else {
            v = 0;
        }
    }
    if (movementType_ == MovementType::Clamped) {
        // The step just taken may have crossed an edge. It is cut back to the edge, and the speed
        // on that axis is dropped so it does not keep pushing.
        const Vector2 back = OutOfBounds(view, box, next - position);
        next += back;
        for (int axis = 0; axis < 2; ++axis)
            if (back[axis] != 0) velocity_[axis] = 0;
    }
    MoveContentTo(next);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    const float dt = engine().time().unscaledDeltaTime();
    // A frame of zero length is skipped because the measured speed divides by dt.
    if (dt > 0) {
        if (!dragging_) {
            Glide(dt);
        } else if (inertia_) {
            const Vector2 measured = (c->anchoredPosition() - previousPosition_) / dt;
            // The share taken in depends on dt, which keeps the smoothing alike at different frame
            // rates: a frame of 0.1 s closes about 63% of the gap.
            velocity_ += (measured - velocity_) * (1 - std::exp(-dt / kVelocitySmoothing));
        }
    }
    previousPosition_ = c->anchoredPosition();
    ReportIfMoved();
}

void ScrollRect::ReportIfMoved() {
    Bounds view, box;
    if (!Measure(view, box)) return;
    const bool first = !reported_;
    // Comparing the boxes and not just the position means that a resized view or content is
    // reported too.
    if (!first && view == reportedView_ && box == reportedBox_) return;
    // The new state is stored before the event goes out, so a handler that leads back here does
    // not report the same move again.
    reported_ = true;
    reportedView_ = view;
    reportedBox_ = box;
    if (!first) onValueChanged.Raise(normalizedPosition());
}

}  // namespace vantor
