/*
 * Measures an object for layout by combining its content with its overrides. Of gathers the
 * components, ContentSizeOf measures a group or text, and SizeOf falls back to the current rect
 * size before applying the layout element.
 */
#include "platform/ui/LayoutUtility.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vantor {

LayoutParts LayoutParts::Of(RectTransform& rect) {
    const GameObject& object = *rect.gameObject();
    return {&rect, object.GetComponent<LayoutElement>(), object.GetComponent<LayoutGroup>(), object.GetComponent<Text>()};
}

// An enabled group wins over a text on the same object. When it returns false, out is left
// untouched.
bool LayoutUtility::ContentSizeOf(const LayoutParts& parts, int axis, LayoutSize& out) {
    if (parts.group && parts.group->isActiveAndEnabled()) {
        out = parts.group->ContentSize(axis);
        return true;
    }
    if (parts.text && parts.text->isActiveAndEnabled()) {
        out = {0, axis == 0 ? parts.text->preferredWidth() : parts.text->preferredHeight(), 0};
        return true;
    }
    return false;
}

LayoutSize LayoutUtility::SizeOf(const LayoutParts& parts, int axis) {
    LayoutSize s;
    const bool measured = ContentSizeOf(parts, axis, s);
    if (!measured) s = {0, parts.rect->size()[axis], 0};
    // Here -1 marks a minimum not yet known, to be filled from the preferred size after overrides:
    // a plain rect of 100 with preferred 60 gets minimum 60.
    float min = measured ? s.min : -1;
    if (const LayoutElement* e = parts.element; e && e->isActiveAndEnabled()) {
        const float preferred = axis == 0 ? e->preferredWidth() : e->preferredHeight();
        const float minimum = axis == 0 ? e->minWidth() : e->minHeight();
        const float flexible = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
        if (preferred >= 0) s.preferred = preferred;
        if (minimum >= 0) min = minimum;
        if (flexible >= 0) s.flexible = flexible;
    }
    // A plain rect cannot be squeezed: its minimum is whatever size it asks for.
    s.min = min >= 0 ? min : s.preferred;
    // A minimum of 80 over a preferred 50 raises the preferred size to 80.
    s.preferred = std::max(s.preferred, s.min);
    return s;
}

}  // namespace vantor
