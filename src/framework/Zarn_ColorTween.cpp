#include "framework/Zarn_ColorTween.h"

#include "framework/Zarn_ColorTargets.h"
#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_ColorTween::Start() {
    const Zarn_ColorTargets found = Zarn_ColorTargets::FindOn(*gameObject());
    maskableGraphic = found.graphic;
    render = found.renderer;
    spriteRender = found.sprite;
    particle = found.particle;
}

void Zarn_ColorTween::PlayAtTime(float curveValue) {
    const Zarn_ColorTargets targets(maskableGraphic.get(), render.get(), spriteRender.get(), particle.get());
    targets.WriteColor(fromColor + (toColor - fromColor) * curveValue);
}

}  // namespace vantor
