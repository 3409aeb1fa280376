#include "platform/ui/CanvasWalk.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

Rect IntersectRects(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {

bool Inside(const Rect& r, Vector2 p) { return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height; }

// True when the graphic's rect cannot show inside `clip`.
bool OutsideClip(const Graphic& g, const Rect& clip) {
    const RectTransform* rt = g.rectTransform();
    if (!rt) return true;
    const auto corners = rt->GetWorldCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return hi.x < clip.x || hi.y < clip.y || lo.x > clip.x + clip.width || lo.y > clip.y + clip.height;
}

}  // namespace

void CanvasWalk::Build(const Canvas& canvas) {
    items.clear();
    masks.clear();
    Visit(canvas.gameObject(), Inherited{});
}

void CanvasWalk::Visit(GameObject* go, Inherited state) {
    if (!go->activeInHierarchy()) return;

    // Two passes over the components, no lists: what the sub-tree inherits first, then the
    // graphics that draw under it.
    const Mask* mask = nullptr;
    for (const auto& c : go->components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* m = dynamic_cast<Mask*>(c.get())) {
            if (!mask) mask = m;
        } else if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
            if (group->ignoreParentGroups()) {
                state.alpha = group->alpha();
                state.blocksRaycasts = group->blocksRaycasts();
            } else {
                state.alpha *= group->alpha();
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts();
            }
        } else if (auto* rectMask = dynamic_cast<RectMask2D*>(c.get())) {
            const Rect r = rectMask->WindowClipRect();
            state.clip = state.clipped ? IntersectRects(state.clip, r) : r;
            state.clipped = true;
        }
    }
    // A sub-tree clipped to nothing draws nothing and takes no taps.
    if (state.clipped && (state.clip.width <= 0 || state.clip.height <= 0)) return;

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
        return it;
    };

    for (const auto& c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled() || !g->rectTransform()) continue;
        if (g == maskGraphic) {
            CanvasItem begin = item(CanvasItem::Kind::MaskBegin, g);
            begin.showGraphic = mask->showMaskGraphic();
            items.push_back(begin);
            continue;
        }
        if (state.clipped && OutsideClip(*g, state.clip)) continue;
        items.push_back(item(CanvasItem::Kind::Graphic, g));
    }

    Inherited below = state;
    if (maskGraphic) {
        masks.push_back({maskGraphic, state.maskNode});
        below.maskNode = static_cast<int>(masks.size()) - 1;
        below.stencilDepth = state.stencilDepth + 1;
    }
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) Visit(t->GetChild(i)->gameObject(), below);
    if (maskGraphic) items.push_back(item(CanvasItem::Kind::MaskEnd, maskGraphic));
}

bool CanvasWalk::Reaches(const CanvasItem& item, Vector2 p) const {
    if (item.clipped && !Inside(item.clip, p)) return false;
    for (int node = item.maskNode; node >= 0; node = masks[static_cast<std::size_t>(node)].parent)
        if (!masks[static_cast<std::size_t>(node)].graphic->Raycast(p)) return false;
    return true;
}

}  // namespace vantor
