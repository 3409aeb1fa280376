/*
 * Turns a canvas's flat tree into draw-ordered items and tests points against their clips and
 * masks. Build resets the lists and starts Visit at node 0; Visit folds one object into the
 * inherited state, adds its items, then hands a copy of that state to each child. Reaches follows
 * the mask chain recorded by the last Build, so an item must be tested before the walk is built
 * again.
 */
#include "platform/ui/CanvasWalk.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

// Spans 0 to 10 and 6 to 20 give x 6, width 4. Spans 0 to 10 and 15 to 20 would give width -5,
// which is raised to 0.
Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// The window-pixel bounds of a rect under a mapping.
Rect Bounds(const Rect& r, const Matrix4x4& m) {
    // Under a rotation any corner can be the outermost, so all four are mapped. The first one
    // seeds both limits; starting from zero would pull the origin into the bounds.
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Vector2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < 4; ++i) {
        const Vector2 c(m * Vector4(corners[i], 0, 1));
        lo = i == 0 ? c : glm::min(lo, c);
        hi = i == 0 ? c : glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Touching edges count as overlapping, which matches Inside, where the border belongs to the rect.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

void CanvasWalk::Build(const Canvas& canvas) {
    items.clear();
    masks.clear();
    scale_ = canvas.scaleFactor();
    tree_ = &canvas.tree();
    if (!tree_->nodes.empty()) Visit(0, Inherited{});
    // The tree pointer is needed only while Visit runs.
    tree_ = nullptr;
}

// The state comes by value, so what one sub-tree changes never shows in its siblings.
void CanvasWalk::Visit(std::uint32_t index, Inherited state) {
    const CanvasTree& tree = *tree_;
    const CanvasNode& node = tree.nodes[index];
    if (!node.object->activeInHierarchy()) return;

    // This object's rect and its mapping to canvas units, one step from its parent's.
    if (const RectTransform* rt = node.rect) {
        // The first rect on the way down asks for its full mapping; each later one adds a single
        // step to its parent's.
        if (!state.rect) {
            state.rectInOwnSpace = rt->rect();
            state.toCanvas = rt->localToCanvasMatrix();
        } else {
            const Rect parent = state.rectInOwnSpace;
            state.rectInOwnSpace = rt->RectIn(parent);
            state.toCanvas = state.toCanvas * rt->LocalToParentMatrix(parent);
        }
        state.rect = rt;
    }
    // The scale is applied after the canvas mapping: at scale 2, canvas point (100, 50) lands on
    // pixel (200, 100).
    const Matrix4x4 toWindow = glm::scale(Matrix4x4(1.0f), Vector3(scale_, scale_, 1)) * state.toCanvas;

    // What the sub-tree inherits first, then the graphics that draw under it.
    for (std::uint32_t i = 0; i < node.groupCount; ++i) {
        const CanvasGroup* group = tree.groups[node.firstGroup + i];
        if (!group->isActiveAndEnabled()) continue;
        // A group with alpha 0.8 under an inherited 0.5 yields 0.4, or 0.8 when it ignores its
        // parents.
        if (group->ignoreParentGroups()) {
            state.alpha = group->alpha();
            state.blocksRaycasts = group->blocksRaycasts();
        } else {
            state.alpha *= group->alpha();
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
        }
    }
    if (node.rectMask && node.rectMask->isActiveAndEnabled() && state.rect) {
        // The clip is an upright box, so a rotated rect mask clips to the bounds around it.
        const Rect r = Bounds(state.rectInOwnSpace, toWindow);
        state.clip = state.clipped ? IntersectRects(state.clip, r) : r;
        state.clipped = true;
    }
    // A sub-tree clipped to nothing draws nothing and takes no taps.
    if (state.clipped && (state.clip.width <= 0 || state.clip.height <= 0)) return;

    const Mask* mask = node.mask;
    Graphic* maskGraphic = mask && mask->MaskEnabled() ? mask->graphic() : nullptr;
    auto item = [&](CanvasItem::Kind kind, Graphic* g) {
        CanvasItem it;
        it.kind = kind;
        it.graphic = g;
        it.clipped = state.clipped;
        it.clip = state.clip;
        it.stencilDepth = state.stencilDepth;
        it.maskNode = state.maskNode;
        it.alpha = state.alpha;
        it.blocksRaycasts = state.blocksRaycasts;
        it.localToWindow = toWindow;
        return it;
    };

    // A graphic whose rect cannot show inside the clip is left out.
    const bool outsideClip = state.clipped && !Overlaps(Bounds(state.rectInOwnSpace, toWindow), state.clip);
    for (std::uint32_t i = 0; i < node.graphicCount; ++i) {
        Graphic* g = tree.graphics[node.firstGraphic + i];
        // An object without a rect of its own adds no graphics, though its children still lay out
        // in the rect above.
        if (!g->isActiveAndEnabled() || !state.rect || node.rect != state.rect) continue;
        if (g == maskGraphic) {
            // Added even when outside the clip, because the matching MaskEnd below is added
            // without that test.
            CanvasItem begin = item(CanvasItem::Kind::MaskBegin, g);
            begin.showGraphic = mask->showMaskGraphic();
            items.push_back(begin);
        } else if (!outsideClip) {
            items.push_back(item(CanvasItem::Kind::Graphic, g));
        }
    }

    // Only this copy goes a mask deeper. The item lambda reads the unchanged state, so MaskEnd
    // carries the same depth and mask node as MaskBegin.
    Inherited below = state;
    if (maskGraphic) {
        masks.push_back({maskGraphic, state.maskNode});
        below.maskNode = static_cast<int>(masks.size()) - 1;
        below.stencilDepth = state.stencilDepth + 1;
    }
    // Jumping to a child's end skips its descendants, which its own Visit handles: a child at 1
    // with end 4 is followed by node 4.
    for (std::uint32_t child = index + 1; child < node.end; child = tree.nodes[child].end) Visit(child, below);
    if (maskGraphic) items.push_back(item(CanvasItem::Kind::MaskEnd, maskGraphic));
}

bool CanvasWalk::Reaches(const CanvasItem& item, Vector2 p) const {
    if (item.clipped && !Inside(item.clip, p)) return false;
    // Goes from the innermost mask outwards. A parent is pushed before the masks inside it, so the
    // index falls at each step until it reaches -1.
    for (int node = item.maskNode; node >= 0; node = masks[static_cast<std::size_t>(node)].parent)
        if (!masks[static_cast<std::size_t>(node)].graphic->Raycast(p)) return false;
    return true;
}

}  // namespace vantor
