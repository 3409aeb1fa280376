#pragma once
// Base of the single tweens that tint their own object: it finds the colourable targets
// (UI graphic, renderer, sprite, particle system) on its first frame.
#include "framework/Zarn_ColorTargets.h"
#include "framework/Zarn_TweenBase.h"
#include "platform/core/Handle.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Graphic.h"

namespace vantor {

class Zarn_TintTweenBase : public Zarn_TweenBase {
public:
    Handle<Graphic> maskableGraphic;
    Handle<Renderer> render;
    Handle<SpriteRenderer> spriteRender;
    Handle<ParticleSystem> particle;

    void Start() override;

protected:
    // The cached targets that are still alive.
    Zarn_ColorTargets targets() const {
        return Zarn_ColorTargets(maskableGraphic.get(), render.get(), spriteRender.get(), particle.get());
    }
};

}  // namespace vantor
