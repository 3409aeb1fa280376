#include "platform/ui/RectMask2D.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void RectMask2D::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

Rect RectMask2D::WindowClipRect() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return {0, 0, 0, 0};
    const auto corners = rt->GetWorldCorners();
    Vector2 lo = corners[0], hi = corners[0];
    for (const Vector2& c : corners) {
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace vantor
