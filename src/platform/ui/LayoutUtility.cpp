#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vantor {

bool LayoutUtility::ContentSizeOf(const GameObject& object, int axis, LayoutSize& out) {
    for (const auto& c : object.components()) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (const auto* group = dynamic_cast<const LayoutGroup*>(c.get())) {
            out = group->ContentSize(axis);
            return true;
        }
    }
    if (auto* text = object.GetComponent<Text>(); text && text->isActiveAndEnabled()) {
        out = {0, axis == 0 ? text->preferredWidth() : text->preferredHeight(), 0};
        return true;
    }
    return false;
}

LayoutSize LayoutUtility::SizeOf(const RectTransform& rect, int axis) {
    const GameObject& object = *rect.gameObject();
    LayoutSize s;
    const bool measured = ContentSizeOf(object, axis, s);
    if (!measured) s = {0, rect.size()[axis], 0};
    float min = measured ? s.min : -1;
    if (auto* e = object.GetComponent<LayoutElement>(); e && e->isActiveAndEnabled()) {
        const float preferred = axis == 0 ? e->preferredWidth() : e->preferredHeight();
        const float minimum = axis == 0 ? e->minWidth() : e->minHeight();
        const float flexible = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
        if (preferred >= 0) s.preferred = preferred;
        if (minimum >= 0) min = minimum;
        if (flexible >= 0) s.flexible = flexible;
    }
    // A plain rect cannot be squeezed: its minimum is whatever size it asks for.
    s.min = min >= 0 ? min : s.preferred;
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace vantor
