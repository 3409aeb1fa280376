/*
 * Makes sure on waking that the object has a RectTransform to clip to.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

void RectMask2D::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

}  // namespace vantor
