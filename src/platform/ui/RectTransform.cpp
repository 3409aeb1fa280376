/*
 * Turns anchors, pivot and size into a rect and a pivot position, and keeps the Transform's
 * localPosition in step with them. The setters share one order: FoldDrift takes in any move made
 * on the Transform since the last write, then the fields change, then WriteTransform puts the new
 * place back. Drift is the gap between localPosition and writtenLocal_, so a change to either must
 * keep the other in mind. Roots take no part in this, having no parent rect to be placed in.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"

namespace vantor {

namespace {
// A write to the Transform is skipped while both axes are within this distance of the wanted
// place.
constexpr float kDriftEpsilon = 1e-4f;
}

RectTransform* RectTransform::parentRect() const {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (version != parentVersion_) {
        // A null result is cached too, so a root does not climb the hierarchy again until the
        // structure changes.
        parentRect_ = nullptr;
        for (Transform* t = transform()->parent(); t && !parentRect_; t = t->parent())
            parentRect_ = t->gameObject()->GetComponent<RectTransform>();
        parentVersion_ = version;
    }
    return parentRect_;
}

Canvas* RectTransform::rootCanvas() const {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (version != canvasVersion_) {
        // Climbs to the topmost rect and looks for a Canvas there alone; one on a rect in between
        // is passed over.
        const RectTransform* top = this;
        while (RectTransform* p = top->parentRect()) top = p;
        rootCanvas_ = top->GetComponent<Canvas>();
        canvasVersion_ = version;
    }
    return rootCanvas_;
}

Rect RectTransform::ParentRect() const {
    if (RectTransform* p = parentRect()) return p->rect();
    return {};
}

Vector2 RectTransform::SizeIn(const Rect& p) const {
    // Anchors 0 and 1 in a parent 400 wide with a sizeDelta of -20 give 380. Equal anchors make
    // the span 0, which leaves sizeDelta as the size.
    const Vector2 span = (anchorMax_ - anchorMin_) * Vector2(p.width, p.height);
    return span + sizeDelta_;
}

Vector2 RectTransform::size() const {
    if (!parentRect()) {
        if (Canvas* c = rootCanvas()) return c->size();
    }
    return SizeIn(ParentRect());
}

// A size of 100 x 40 with pivot (0.5, 0) gives x -50 and y 0.
Rect RectTransform::RectOfSize(Vector2 s) const { return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y}; }

Rect RectTransform::rect() const { return RectOfSize(size()); }

// How far the Transform was moved from outside since the last write. anchoredPosition() adds it,
// so readers see such a move before a layout pass folds it in.
Vector2 RectTransform::TransformDrift() const {
    if (!parentRect()) return {0, 0};
    const Vector3 local = transform()->localPosition();
    return Vector2(local.x, local.y) - writtenLocal_;
}

Vector2 RectTransform::anchoredPosition() const { return anchoredPosition_ + TransformDrift(); }

Vector2 RectTransform::PivotPositionInParent() const { return PivotPositionIn(ParentRect()); }

Vector2 RectTransform::PivotPositionIn(const Rect& p) const {
    const Vector2 origin{p.x, p.y}, extent{p.width, p.height};
    // With a parent at x -200 and 400 wide, anchors 0.25 and 0.75 land at -100 and 100. Pivot 0.5
    // then picks 0 between them, and anchoredPosition shifts that.
    const Vector2 aMin = origin + anchorMin_ * extent, aMax = origin + anchorMax_ * extent;
    return aMin + (aMax - aMin) * pivot_ + anchoredPosition();
}

Matrix4x4 RectTransform::localToCanvasMatrix() const {
    RectTransform* parent = parentRect();
    if (!parent) {
        // A root sits with its rect's lower-left corner on the canvas origin.
        const Vector2 s = size();
        return glm::translate(Matrix4x4(1.0f), Vector3(pivot_ * s, 0));
    }
    return parent->localToCanvasMatrix() * LocalToParentMatrix(parent->rect());
}

Matrix4x4 RectTransform::LocalToParentMatrix(const Rect& parentRect) const {
    const Vector2 p = PivotPositionIn(parentRect);
    const Transform* t = transform();
    // The translation stands leftmost in the product, so rotation and scale act about the pivot,
    // which is the origin of this rect's space.
    Matrix4x4 m = glm::translate(Matrix4x4(1.0f), Vector3(p, 0));
    // Most UI rects neither turn nor scale: skip the products that would change nothing.
    if (t->localRotation() != Quaternion(1, 0, 0, 0)) m *= glm::mat4_cast(t->localRotation());
    if (t->localScale() != Vector3(1, 1, 1)) m = glm::scale(m, t->localScale());
    return m;
}

Matrix4x4 RectTransform::localToWindowMatrix() const {
    const Canvas* c = rootCanvas();
    const float s = c ? c->scaleFactor() : 1.0f;
    // The canvas scale is on the left and so applies last, to the offsets as well as the sizes.
    // Without a canvas one unit is one pixel.
    return glm::scale(Matrix4x4(1.0f), Vector3(s, s, 1)) * localToCanvasMatrix();
}

namespace {
std::array<Vector2, 4> Corners(const Rect& r, const Matrix4x4& m) {
    const Vector2 local[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    std::array<Vector2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = Vector2(m * Vector4(local[i], 0, 1));
    return out;
}
}  // namespace

std::array<Vector2, 4> RectTransform::GetWorldCorners() const { return Corners(rect(), localToWindowMatrix()); }
std::array<Vector2, 4> RectTransform::GetCanvasCorners() const { return Corners(rect(), localToCanvasMatrix()); }

bool RectTransform::WindowPointToLocal(Vector2 windowPoint, Vector2& local) const {
    // The UI is flat on the window: invert the 2D part of the mapping.
    const Matrix4x4 m = localToWindowMatrix();
    const glm::mat2 linear{Vector2(m[0]), Vector2(m[1])};
    const float det = glm::determinant(linear);
    // A scale of 0 on either axis makes the determinant 0, and there is no inverse to take;
    // `local` is left untouched.
    if (std::abs(det) < 1e-12f) return false;
    local = glm::inverse(linear) * (windowPoint - Vector2(m[3]));
    return true;
}

void RectTransform::FoldDrift() {
    if (!parentRect()) return;
    // The drift has to be added before writtenLocal_ catches up with localPosition below, because
    // that sets the drift back to zero.
    anchoredPosition_ += TransformDrift();
    const Vector3 local = transform()->localPosition();
    writtenLocal_ = {local.x, local.y};
}

void RectTransform::WriteTransform() {
    if (!parentRect()) return;  // a root's Transform belongs to its Canvas
    WriteTransform(ParentRect());
}

void RectTransform::WriteTransform(const Rect& parentRect) {
    const Vector2 p = PivotPositionIn(parentRect);
    Transform* t = transform();
    // Only x and y are laid out; z is read here so that it can be written back unchanged.
    const Vector3 local = t->localPosition();
    if (std::abs(local.x - p.x) > kDriftEpsilon || std::abs(local.y - p.y) > kDriftEpsilon)
        t->localPosition({p.x, p.y, local.z});
    writtenLocal_ = p;
    hasWritten_ = true;
}

void RectTransform::SyncTransform() {
    FoldDrift();
    WriteTransform();
}

void RectTransform::SyncTransform(const Rect& parentRect) {
    // The parameter hides the method of the same name, hence `this->`. The root check is needed
    // here because the WriteTransform overload that takes a rect has none.
    if (!this->parentRect()) return;
    FoldDrift();
    WriteTransform(parentRect);
}

void RectTransform::Awake() {
    // Whatever the Transform held before is the starting offset from the anchors. A rect laid
    // out while its object was still inactive (it wakes only now) has already written its
    // place: that must not count as an offset a second time.
    if (!hasWritten_) writtenLocal_ = {0, 0};
    SyncTransform();
}

void RectTransform::anchorMin(Vector2 v) {
    FoldDrift();
    anchorMin_ = v;
    WriteTransform();
}
void RectTransform::anchorMax(Vector2 v) {
    FoldDrift();
    anchorMax_ = v;
    WriteTransform();
}
void RectTransform::pivot(Vector2 v) {
    FoldDrift();
    pivot_ = v;
    WriteTransform();
}
void RectTransform::sizeDelta(Vector2 v) {
    FoldDrift();
    sizeDelta_ = v;
    WriteTransform();
}
void RectTransform::anchoredPosition(Vector2 v) {
    // The folded value is overwritten at once, but the call still matters: it zeroes the drift,
    // which WriteTransform would otherwise add on top of v.
    FoldDrift();
    anchoredPosition_ = v;
    WriteTransform();
}

void RectTransform::SetAnchorsAndPivot(Vector2 anchor, Vector2 pivotValue) {
    FoldDrift();
    anchorMin_ = anchorMax_ = anchor;
    pivot_ = pivotValue;
    WriteTransform();
}

void RectTransform::Stretch() {
    FoldDrift();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    anchoredPosition_ = {0, 0};
    sizeDelta_ = {0, 0};
    WriteTransform();
}

// An anchoredPosition of 10 with sizeDelta 100 and pivot 0.5 gives offsets of -40 and 60.
Vector2 RectTransform::offsetMin() const { return anchoredPosition() - sizeDelta_ * pivot_; }
Vector2 RectTransform::offsetMax() const { return anchoredPosition() + sizeDelta_ * (Vector2(1, 1) - pivot_); }

void RectTransform::offsetMin(Vector2 v) {
    FoldDrift();
    // Moves the lower-left corner and keeps offsetMax. With pivot 0.5 a shift of 10 takes 10 off
    // sizeDelta_ and adds 5 to anchoredPosition_, so the upper right stays put.
    const Vector2 shift = v - offsetMin();
    sizeDelta_ -= shift;
    anchoredPosition_ += shift * (Vector2(1, 1) - pivot_);
    WriteTransform();
}

void RectTransform::offsetMax(Vector2 v) {
    FoldDrift();
    // The mirror case: the size grows by the shift, and moving the pivot by its share keeps
    // offsetMin where it was.
    const Vector2 shift = v - offsetMax();
    sizeDelta_ += shift;
    anchoredPosition_ += shift * pivot_;
    WriteTransform();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    FoldDrift();
    const int i = static_cast<int>(axis);
    const Rect p = ParentRect();
    const float parentExtent = i == 0 ? p.width : p.height;
    // Takes the anchored span off the wanted size: 300 with anchors 0 and 1 in a parent of 400
    // gives a sizeDelta of -100.
    sizeDelta_[i] = value - (anchorMax_[i] - anchorMin_[i]) * parentExtent;
    WriteTransform();
}

void RectTransform::SetAlongAxis(Axis axis, float anchor, float position, float size) {
    FoldDrift();
    const int i = static_cast<int>(axis);
    anchorMin_[i] = anchorMax_[i] = anchor;
    anchoredPosition_[i] = position;
    sizeDelta_[i] = size;
    WriteTransform();
}

}  // namespace vantor
