/*
 * Caches the tintable components as weak handles, so later frames can tint them without searching
 * the object again.
 */
#include "framework/Zarn_TintTweenBase.h"

#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_TintTweenBase::Start() {
    const Zarn_ColorTargets found = Zarn_ColorTargets::FindOn(*gameObject());
    maskableGraphic = found.graphic;
    render = found.renderer;
    spriteRender = found.sprite;
    particle = found.particle;
}

}  // namespace vantor
