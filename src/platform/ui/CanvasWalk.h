#pragma once
// One walk of a canvas's hierarchy in draw order (pre-order), carrying down what the
// sub-trees inherit: the rect masks' clip rectangle, the stencil masks, and the canvas
// groups' alpha and raycast blocking. The draw-list builder and the event system's hit test
// both read it, so what is drawn and what can be tapped never disagree.
//
//   Graphic      a graphic to draw (and hit-test)
//   MaskBegin    a stencil mask's graphic: raise the stencil where it covers (drawing it
//                too when showGraphic); the items up to its MaskEnd are inside it
//   MaskEnd      the same graphic again: lower the stencil
//
// Inactive objects and disabled components are skipped; a graphic entirely outside its
// clip rectangle is left out (long scroll lists stay cheap). It reads the canvas's
// CanvasTree, so a frame's walk searches no object's components.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace vantor {

class Canvas;
struct CanvasTree;
class Graphic;
class RectTransform;

struct CanvasItem {
    enum class Kind { Graphic, MaskBegin, MaskEnd };
    Kind kind = Kind::Graphic;
    Graphic* graphic = nullptr;
    bool clipped = false;
    Rect clip{0, 0, 0, 0};   // window pixels, when clipped
    int stencilDepth = 0;    // stencil masks around this item (MaskBegin: around the mask)
    int maskNode = -1;       // innermost stencil mask around it, index into CanvasWalk::masks
    float alpha = 1;         // canvas groups' alphas multiplied
    bool blocksRaycasts = true;
    bool showGraphic = true;  // MaskBegin only
    // The graphic's RectTransform::localToWindowMatrix, worked out once per rect on the way down.
    Matrix4x4 localToWindow{1.0f};
};

class CanvasWalk {
public:
    struct MaskNode {
        Graphic* graphic;
        int parent;  // enclosing mask node, -1 at the top
    };

    std::vector<CanvasItem> items;
    std::vector<MaskNode> masks;

    // Clears and walks `canvas` (laid out already).
    void Build(const Canvas& canvas);
    // Can a tap at `windowPoint` reach `item`: inside its clip rectangle and inside every
    // stencil mask around it?
    bool Reaches(const CanvasItem& item, Vector2 windowPoint) const;

private:
    struct Inherited {
        const RectTransform* rect = nullptr;  // the nearest rect at or above the object
        Rect rectInOwnSpace{0, 0, 0, 0};
        Matrix4x4 toCanvas{1.0f};
        bool clipped = false;
        Rect clip{0, 0, 0, 0};
        int stencilDepth = 0;
        int maskNode = -1;
        float alpha = 1;
        bool blocksRaycasts = true;
    };
    void Visit(std::uint32_t node, Inherited state);

    float scale_ = 1;                   // window pixels per canvas unit
    const CanvasTree* tree_ = nullptr;  // the canvas being walked, during Build
};

// The overlap of two rectangles (zero size when they do not meet).
Rect IntersectRects(const Rect& a, const Rect& b);

}  // namespace vantor
