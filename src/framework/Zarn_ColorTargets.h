#pragma once
// The things a colour or alpha tween tints on one object, gathered for one write. Both the
// runtime's tracks and the single tweens go through here so the two never drift apart.
// Holds raw pointers: build one, write, drop it (never keep it past the frame).
#include <string>

#include "platform/core/Math.h"

namespace vantor {

class GameObject;
class Graphic;
class Renderer;
class SpriteRenderer;
class ParticleSystem;
class Zarn_AlphaReceiver;

class Zarn_ColorTargets {
public:
    Zarn_ColorTargets() = default;
    Zarn_ColorTargets(Graphic* g, Renderer* r, SpriteRenderer* s, ParticleSystem* p, Zarn_AlphaReceiver* a = nullptr)
        : graphic(g), renderer(r), sprite(s), particle(p), alphaReceiver(a) {}

    Graphic* graphic = nullptr;
    Renderer* renderer = nullptr;
    SpriteRenderer* sprite = nullptr;
    ParticleSystem* particle = nullptr;
    Zarn_AlphaReceiver* alphaReceiver = nullptr;

    // Runtime tracks tint a sprite instead of its renderer's material; single tweens tint both.
    bool spriteReplacesMaterial = false;
    // The material colour an alpha write changes.
    std::string materialAlphaProperty = "_Color";

    // Everything tintable on `object` (alphaReceiver included).
    static Zarn_ColorTargets FindOn(const GameObject& object);

    void WriteColor(Color c) const;
    // Keeps each target's colour and replaces its alpha.
    void WriteAlpha(float a) const;

private:
    bool WritesMaterial() const;
};

}  // namespace vantor
