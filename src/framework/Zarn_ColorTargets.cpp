/*
 * Gathers one object's tintable components and writes a colour or an alpha to those present,
 * skipping null ones. Both writes share one rule for whether the material is touched. Alpha goes
 * through a named material property and also reaches the alpha receiver, which colour writes leave
 * alone.
 */
#include "framework/Zarn_ColorTargets.h"

#include "framework/Zarn_AlphaReceiver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderers.h"
#include "platform/ui/Graphic.h"

namespace vantor {

Zarn_ColorTargets Zarn_ColorTargets::FindOn(const GameObject& object) {
    Zarn_ColorTargets t;
    t.graphic = object.GetComponent<Graphic>();
    t.renderer = object.GetComponent<Renderer>();
    t.sprite = object.GetComponent<SpriteRenderer>();
    t.particle = object.GetComponent<ParticleSystem>();
    t.alphaReceiver = object.GetComponent<Zarn_AlphaReceiver>();
    return t;
}

// The flag alone does not spare the material: a sprite must be present too, otherwise the renderer
// is still tinted.
bool Zarn_ColorTargets::WritesMaterial() const { return renderer && !(spriteReplacesMaterial && sprite); }

void Zarn_ColorTargets::WriteColor(Color c) const {
    if (graphic) graphic->color(c);
    if (sprite) sprite->color(c);
    if (WritesMaterial())
        if (Material* m = renderer->material()) m->color(c);
    if (particle) particle->startColor = c;
}

void Zarn_ColorTargets::WriteAlpha(float a) const {
    // Changes a copy, so red, green and blue survive: (1, 0, 0, 1) with a = 0.5 becomes (1, 0, 0,
    // 0.5).
    auto withAlpha = [a](Color c) {
        c.a = a;
        return c;
    };
    if (graphic) graphic->color(withAlpha(graphic->color()));
    if (sprite) sprite->color(withAlpha(sprite->color()));
    if (WritesMaterial())
        if (Material* m = renderer->material())
            m->SetColor(materialAlphaProperty, withAlpha(m->GetColor(materialAlphaProperty)));
    if (particle) particle->startColor = withAlpha(particle->startColor);
    if (alphaReceiver) alphaReceiver->alpha(a);
}

}  // namespace vantor
