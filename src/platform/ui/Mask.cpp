/*
 * Looks up the graphic beside the mask on each call, and counts the mask as enabled only while
 * both are active and enabled.
 */
#include "platform/ui/Mask.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace vantor {

Graphic* Mask::graphic() const { return GetComponent<Graphic>(); }

bool Mask::MaskEnabled() const {
    const Graphic* g = graphic();
    return isActiveAndEnabled() && g && g->isActiveAndEnabled();
}

}  // namespace vantor
