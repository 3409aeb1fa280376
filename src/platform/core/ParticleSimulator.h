#pragma once
// CPU simulation of ParticleSystem components on the game clock (slow motion slows sparks,
// a paused game freezes them). The state lives here, keyed by component, so the component
// stays plain settings; systems that go away take their particles with them.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderers.h"

namespace vantor {

class World;

struct Particle {
    Vector3 position;
    Vector3 velocity;
    Color color;
    float size = 0.1f;
    float age = 0;
    float lifetime = 1;
    float rotation = 0;  // degrees about the view axis
    float spin = 0;      // degrees per second
    // The colour to draw with: faded in briefly at birth and out over the last part of life.
    Color DrawColor() const;
};

// The soft round dot a system without a texture draws with, in the world and in the
// interface alike; made once.
const std::shared_ptr<Texture>& DefaultParticleTexture();

class ParticleSimulator {
public:
    // Advances every active system in `world` (those `include` accepts, when given) by `dt`
    // game seconds: emits by rate while playing, adds the bursts asked for with Emit(),
    // moves and ages particles.
    void Step(World& world, float dt, const std::function<bool(const ParticleSystem&)>& include = {});
    // Advances one system, for an owner that simulates a single system of its own (a UI
    // particle effect); other systems are forgotten.
    void StepOne(ParticleSystem& system, float dt);
    // The live particles of a system after the last Step (empty when unknown).
    const std::vector<Particle>& ParticlesOf(const ParticleSystem* system) const;
    std::size_t systemCount() const { return states_.size(); }

private:
    struct State {
        Handle<ParticleSystem> system;
        std::vector<Particle> particles;
        float emitDebt = 0;
        std::uint32_t rng = 1;
        bool seen = false;
    };
    State& StateOf(ParticleSystem& ps);
    void Advance(ParticleSystem& ps, State& state, float dt);
    void Spawn(ParticleSystem& ps, State& state, int count, float dt);

    std::unordered_map<const ParticleSystem*, State> states_;
    std::uint32_t nextSeed_ = 0x9e3779b9u;
};

}  // namespace vantor
