#pragma once
// The rectangle of a user-interface object, laid out inside its parent's rectangle in canvas
// units (the canvas maps them to window pixels; origin bottom-left).
//
//   anchorMin / anchorMax  fractions of the parent rect the corners are tied to
//   pivot                  the point (fraction of this rect) that anchoredPosition places
//   anchoredPosition       pivot offset from the anchor reference point
//   sizeDelta              size added to the anchored span (the plain size for point anchors)
//
// It sits beside the object's Transform: rotation and scale come from the Transform's local
// values (about the pivot), and the Transform's localPosition mirrors the pivot's place in the
// parent's rect space. Moving the Transform (a position tween) moves the rect; the change is
// folded into anchoredPosition on the next layout pass. Transform objects between two
// RectTransforms are skipped. A RectTransform with no RectTransform above it is a root: a root
// Canvas sizes it to the window in canvas units.
#include <array>
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

class Canvas;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 anchorMin() const { return anchorMin_; }
    void anchorMin(Vector2 value);
    Vector2 anchorMax() const { return anchorMax_; }
    void anchorMax(Vector2 value);
    Vector2 pivot() const { return pivot_; }
    void pivot(Vector2 value);
    Vector2 anchoredPosition() const;
    void anchoredPosition(Vector2 value);
    Vector2 sizeDelta() const { return sizeDelta_; }
    void sizeDelta(Vector2 value);
    // Lower-left corner relative to the lower-left anchor, upper-right to the upper-right one
    // (the margins of a stretched rect).
    Vector2 offsetMin() const;
    void offsetMin(Vector2 value);
    Vector2 offsetMax() const;
    void offsetMax(Vector2 value);

    // Point anchors and pivot in one call: a fixed-size box placed relative to one spot.
    void SetAnchorsAndPivot(Vector2 anchor, Vector2 pivotValue);
    // Stretches over the whole parent with no margin.
    void Stretch();
    // Makes the size along `axis` exactly `size`, whatever the anchors are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Along one axis only: both anchors at `anchor`, then the anchored position and size
    // (layout groups place each axis in its own pass).
    void SetAlongAxis(Axis axis, float anchor, float position, float size);

    // In this rect's own space: the pivot is the origin.
    Rect rect() const;
    Vector2 size() const;
    // Bottom-left, top-left, top-right, bottom-right: window pixels, and canvas units from the
    // canvas's bottom-left corner.
    std::array<Vector2, 4> GetWorldCorners() const;
    std::array<Vector2, 4> GetCanvasCorners() const;
    // Own rect space to canvas units / window pixels.
    Matrix4x4 localToCanvasMatrix() const;
    Matrix4x4 localToWindowMatrix() const;
    // For a walk down the hierarchy that already knows the parent's rect (the canvas's draw
    // walk): this rect's size and rect, and its own space to its parent's, in that parent.
    Vector2 SizeIn(const Rect& parentRect) const;
    Rect RectIn(const Rect& parentRect) const { return RectOfSize(SizeIn(parentRect)); }
    Matrix4x4 LocalToParentMatrix(const Rect& parentRect) const;
    // False when the rect is squashed flat (scale 0) and no point maps back.
    bool WindowPointToLocal(Vector2 windowPoint, Vector2& local) const;

    // Both looked up again only when the world's structure changed (World::structureVersion).
    RectTransform* parentRect() const;
    // The root Canvas above (or on) this object, or null.
    Canvas* rootCanvas() const;

    // Layout pass: folds an outside Transform move into anchoredPosition and writes the
    // Transform's localPosition back. Called for every rect by Canvas::ForceUpdateCanvases,
    // which passes the parent's rect it already worked out.
    void SyncTransform();
    void SyncTransform(const Rect& parentRect);

    void Awake() override;

private:
    Rect ParentRect() const;
    Rect RectOfSize(Vector2 size) const;
    Vector2 PivotPositionInParent() const;
    Vector2 PivotPositionIn(const Rect& parentRect) const;
    Vector2 TransformDrift() const;
    void FoldDrift();
    void WriteTransform();
    void WriteTransform(const Rect& parentRect);

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
    Vector2 writtenLocal_{0, 0};  // the localPosition this rect last gave its Transform
    bool hasWritten_ = false;     // writtenLocal_ came from this rect, not from the start
    // Layout asks for these many times per rect per frame; the hierarchy rarely changes.
    mutable RectTransform* parentRect_ = nullptr;
    mutable Canvas* rootCanvas_ = nullptr;
    mutable std::uint64_t parentVersion_ = ~std::uint64_t{0}, canvasVersion_ = ~std::uint64_t{0};
};

}  // namespace vantor
