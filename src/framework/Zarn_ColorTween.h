#pragma once
// Tints everything colourable on its own object (UI graphic, renderer material, sprite,
// particle start colour) between two colours. The targets are looked up on its first frame.
#include "framework/Zarn_TweenBase.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Graphic.h"

namespace vantor {

class Zarn_ColorTween : public Zarn_TweenBase {
public:
    Color fromColor = Color::white();
    Color toColor = Color::white();

    Handle<Graphic> maskableGraphic;
    Handle<Renderer> render;
    Handle<SpriteRenderer> spriteRender;
    Handle<ParticleSystem> particle;

    void Start() override;
    void PlayAtTime(float curveValue) override;
};

}  // namespace vantor
