#pragma once
// Clips everything below it (and its own graphic) to its rectangle: a scissor rectangle in
// window pixels, the bounding box of the rect's corners (so a rotated mask clips to its
// upright bounds). Nested rect masks intersect. What it clips away takes no pointer hits.
// Cheap: no extra draw, only a scissor change between batches. The canvas walk
// (CanvasWalk) works the rectangle out as it maps each rect.
#include "platform/core/Component.h"

namespace vantor {

class RectMask2D final : public Component {
public:
    void Awake() override;
};

}  // namespace vantor
