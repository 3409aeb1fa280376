/*
 * Scales the alpha of recorded graphics by one shared factor. Refresh rebuilds the record and
 * Apply writes the colours; LateUpdate calls Refresh when the count of direct children changes, so
 * a change deeper down needs a call to Refresh.
 */
#include "screens/widgets/GUI_Alpha.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

namespace vantor {

void GUI_Alpha::alpha(float value) {
    if (value == _alpha) return;
    _alpha = value;
    Apply();
}

void GUI_Alpha::LateUpdate() {
    if (transform()->childCount() != childCount_) Refresh();
}

void GUI_Alpha::Refresh() {
    childCount_ = transform()->childCount();
    std::vector<ItemAlphaInfo> infos;
    for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>(true)) {
        // A known graphic already shows a faded alpha. With a start of 0.8 and a factor of 0.5 it
        // shows 0.4; recording that 0.4 would make the next Apply write 0.2.
        auto known = std::find_if(alphaInfos_.begin(), alphaInfos_.end(),
                                  [g](const ItemAlphaInfo& i) { return i.graphic.get() == g; });
        infos.push_back({Handle<Graphic>(g), known != alphaInfos_.end() ? known->startAlpha : g->color().a});
    }
    alphaInfos_ = std::move(infos);
    Apply();
}

void GUI_Alpha::Apply() {
    for (const ItemAlphaInfo& info : alphaInfos_)
        if (Graphic* g = info.graphic.get()) {
            Color c = g->color();
            c.a = info.startAlpha * _alpha;
            g->color(c);
        }
}

}  // namespace vantor
