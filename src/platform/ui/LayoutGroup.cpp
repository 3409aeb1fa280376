/*
 * Gives concrete layout groups their child list and the arithmetic for placing a child.
 * LayoutChildren keeps raw pointers from one call to the next, and they are reused only while the
 * world's structure version is unchanged. SetChildAlongAxis turns a box measured from the top-left
 * corner into a pivot position.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void LayoutGroup::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

RectTransform* LayoutGroup::ownRect() const { return GetComponent<RectTransform>(); }

std::vector<LayoutParts> LayoutGroup::LayoutChildren() const {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (version != childrenVersion_) {
        children_.clear();
        Transform* t = transform();
        for (std::size_t i = 0; i < t->childCount(); ++i)
            if (auto* rt = t->GetChild(i)->gameObject()->GetComponent<RectTransform>())
                children_.push_back(LayoutParts::Of(*rt));
        childrenVersion_ = version;
    }
    std::vector<LayoutParts> out;
    out.reserve(children_.size());
    for (const LayoutParts& child : children_) {
        // Checked on every call and not cached, so switching a child or its ignoreLayout takes
        // effect without a structure change.
        if (!child.rect->gameObject()->activeInHierarchy()) continue;
        if (child.element && child.element->isActiveAndEnabled() && child.element->ignoreLayout()) continue;
        out.push_back(child);
    }
    return out;
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
}

// Vertical positions are negated because boxes are measured downwards: start 10, size 20 and pivot
// 0.5 put the pivot at -20.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float start, float size) {
    const float pivot = child->pivot()[axis];
    if (axis == 0)
        child->SetAlongAxis(RectTransform::Axis::Horizontal, 0, start + pivot * size, size);
    else
        child->SetAlongAxis(RectTransform::Axis::Vertical, 1, -(start + (1 - pivot) * size), size);
}

}  // namespace vantor
