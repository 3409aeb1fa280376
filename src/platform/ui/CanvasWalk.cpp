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

// The window-pixel bounds of a rect under a mapping.
Rect Bounds(const Rect& r, const Matrix4x4& m) {
    const Vector2 corners[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    Vector2 lo{0, 0}, hi{0, 0};
    for (int i = 0; i < 4; ++i) {
        const Vector2 c(m * Vector4(corners[i], 0, 1));
        lo = i == 0 ? c : glm::min(lo, c);
        hi = i == 0 ? c : glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

bool Overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
}

}  // namespace

void CanvasWalk::Build(const Canvas& canvas) {
    items.clear();
    masks.clear();
    scale_ = canvas.scaleFactor();
    Visit(canvas.gameObject(), Inherited{});
}

void CanvasWalk::Visit(GameObject* go, Inherited state) {
    if (!go->activeInHierarchy()) return;

    // This object's rect and its mapping to canvas units, one step from its parent's.
    if (const auto* rt = go->GetComponent<RectTransform>()) {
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
    const Matrix4x4 toWindow = glm::scale(Matrix4x4(1.0f), Vector3(scale_, scale_, 1)) * state.toCanvas;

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
        } else if (dynamic_cast<RectMask2D*>(c.get()) && state.rect) {
            const Rect r = Bounds(state.rectInOwnSpace, toWindow);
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
        it.localToWindow = toWindow;
        return it;
    };

    for (const auto& c : go->components()) {
        auto* g = dynamic_cast<Graphic*>(c.get());
        if (!g || !g->isActiveAndEnabled() || !state.rect || g->rectTransform() != state.rect) continue;
        if (g == maskGraphic) {
            CanvasItem begin = item(CanvasItem::Kind::MaskBegin, g);
            begin.showGraphic = mask->showMaskGraphic();
            items.push_back(begin);
            continue;
        }
        // A graphic whose rect cannot show inside the clip is left out.
        if (state.clipped && !Overlaps(Bounds(state.rectInOwnSpace, toWindow), state.clip)) continue;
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
