#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutUtility.h"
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

void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float start, float size) {
    const float pivot = child->pivot()[axis];
    if (axis == 0)
        child->SetAlongAxis(RectTransform::Axis::Horizontal, 0, start + pivot * size, size);
    else
        child->SetAlongAxis(RectTransform::Axis::Vertical, 1, -(start + (1 - pivot) * size), size);
}

LayoutSize LayoutGroup::ChildSize(RectTransform* child, int axis) { return LayoutUtility::SizeOf(*child, axis); }

}  // namespace vantor
