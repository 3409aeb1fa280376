#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void LayoutGroup::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* LayoutGroup::ownRect() const { return GetComponent<RectTransform>(); }

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeInHierarchy()) continue;
        auto* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        auto* element = child->GetComponent<LayoutElement>();
        if (element && element->isActiveAndEnabled() && element->ignoreLayout()) continue;
        out.push_back(rt);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
}

void LayoutGroup::SetChildRect(RectTransform* child, float x, float y, float width, float height) {
    child->SetAnchorsAndPivot({0, 1}, child->pivot());
    child->sizeDelta({width, height});
    const Vector2 pivot = child->pivot();
    child->anchoredPosition({x + pivot.x * width, -(y + (1 - pivot.y) * height)});
}

float LayoutGroup::PreferredSize(RectTransform* child, int axis) {
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->isActiveAndEnabled()) {
        const float v = axis == 0 ? e->preferredWidth() : e->preferredHeight();
        if (v >= 0) return v;
    }
    return child->size()[axis];
}

float LayoutGroup::FlexibleSize(RectTransform* child, int axis) {
    if (auto* e = child->GetComponent<LayoutElement>(); e && e->isActiveAndEnabled()) {
        const float v = axis == 0 ? e->flexibleWidth() : e->flexibleHeight();
        if (v > 0) return v;
    }
    return 0;
}

}  // namespace vantor
