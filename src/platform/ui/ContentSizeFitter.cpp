/*
 * Resizes a rect to its content's minimum or preferred size, one axis per call, and gives the
 * object a rect on Awake if it has none.
 */
#include "platform/ui/ContentSizeFitter.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void ContentSizeFitter::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void ContentSizeFitter::ApplyFit(int axis) {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt || fit_[axis] == FitMode::Unconstrained) return;
    const LayoutSize s = LayoutUtility::SizeOf(*rt, axis);
    // Unconstrained has already returned, so this picks between two sizes: with min 40 and
    // preferred 120, MinSize wants 40.
    const float want = fit_[axis] == FitMode::MinSize ? s.min : s.preferred;
    // Setting an unchanged size still rewrites the Transform: skip it.
    if (std::abs(rt->size()[axis] - want) > 1e-4f)
        rt->SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, want);
}

}  // namespace vantor
