/*
 * Emits, moves and ages the particles of particle systems. Step and StepOne fetch a system's
 * stored state through StateOf, which creates and prewarms it on first use, and pass it to
 * Advance. That moves the old particles, drops the expired ones and calls Spawn for new ones. Each
 * state carries its own random stream, so one system's draws don't disturb another's. ParticlesOf
 * and DrawColor expose the result.
 */
#include "platform/core/ParticleSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

// Particles draw their own random numbers so effects never shift the game's seeded stream.
float Next01(std::uint32_t& s) {
    // A xorshift step maps zero to itself, so the state must never be 0; StateOf swaps a zero seed
    // for 1.
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(s >> 8) * (1.0f / 16777216.0f);
}

float Symmetric(std::uint32_t& s) { return Next01(s) * 2 - 1; }

}  // namespace

const std::shared_ptr<Texture>& DefaultParticleTexture() {
    static const std::shared_ptr<Texture> dot = [] {
        constexpr int kSize = 32;
        auto t = std::make_shared<Texture>("particle-dot", kSize, kSize);
        t->pixels.resize(kSize * kSize * 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // Samples pixel centres: x = 16 gives 16.5 / 16 - 1 = 0.03125, while the corners
                // lie beyond radius 1 and clamp to alpha 0.
                const float dx = (static_cast<float>(x) + 0.5f) / 16 - 1, dy = (static_cast<float>(y) + 0.5f) / 16 - 1;
                const float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                std::uint8_t* p = &t->pixels[static_cast<std::size_t>((y * kSize + x) * 4)];
                p[0] = p[1] = p[2] = 255;
                p[3] = static_cast<std::uint8_t>(std::lround(255 * std::pow(a, 0.8f)));
            }
        return t;
    }();
    return dot;
}

Color Particle::DrawColor() const {
    // With lifetime 2, age 0.05 gives t = 0.025 and half alpha, and age 1.7 gives t = 0.85 and
    // half again. Past the lifetime fadeOut turns negative and the clamp yields 0.
    const float t = lifetime > 0 ? age / lifetime : 1;
    const float fadeIn = std::min(1.0f, t / 0.05f);
    const float fadeOut = std::min(1.0f, (1 - t) / 0.3f);
    Color c = color;
    c.a *= std::clamp(fadeIn * fadeOut, 0.0f, 1.0f);
    return c;
}

const std::vector<Particle>& ParticleSimulator::ParticlesOf(const ParticleSystem* system) const {
    // A shared empty list gives unknown systems a valid reference; a known system's reference ends
    // when its state is erased.
    static const std::vector<Particle> none;
    auto it = states_.find(system);
    return it == states_.end() ? none : it->second.particles;
}

ParticleSimulator::State& ParticleSimulator::StateOf(ParticleSystem& ps) {
    auto it = states_.find(&ps);
    // The same address may belong to a new component once the old one is gone.
    if (it != states_.end() && it->second.system.get() != &ps) {
        states_.erase(it);
        it = states_.end();
    }
    if (it == states_.end()) {
        State fresh;
        fresh.system = &ps;
        fresh.rng = nextSeed_;
        nextSeed_ = nextSeed_ * 1664525u + 1013904223u;
        if (fresh.rng == 0) fresh.rng = 1;
        it = states_.emplace(&ps, std::move(fresh)).first;
        // Runs after the insert, so the particles build up in the stored state. A startLifetime of
        // 2 takes about 60 steps.
        if (ps.prewarm && ps.isPlaying()) {
            const float step = 1.0f / 30.0f;
            for (float t = 0; t < ps.startLifetime; t += step) Advance(ps, it->second, step);
        }
    }
    return it->second;
}

void ParticleSimulator::Step(World& world, float dt, const std::function<bool(const ParticleSystem&)>& include) {
    std::vector<ParticleSystem*> systems = world.FindObjectsOfType<ParticleSystem>();
    for (auto& [key, state] : states_) state.seen = false;
    for (ParticleSystem* ps : systems) {
        // A skipped system keeps seen false and so loses its state below.
        if (!ps->enabled() || (include && !include(*ps))) continue;
        State& state = StateOf(*ps);
        state.seen = true;
        Advance(*ps, state, dt);
    }
    // A system that was destroyed, disabled or deactivated starts afresh when it returns.
    std::erase_if(states_, [](const auto& entry) { return !entry.second.seen; });
}

void ParticleSimulator::StepOne(ParticleSystem& system, float dt) {
    // Only this system lives here; anything else was an earlier component at its address.
    std::erase_if(states_, [&](const auto& entry) { return entry.first != &system; });
    Advance(system, StateOf(system), dt);
}

void ParticleSimulator::Advance(ParticleSystem& ps, State& state, float dt) {
    auto& list = state.particles;
    for (Particle& p : list) {
        p.age += dt;
        // Velocity changes before position, so the move already uses the new speed.
        p.velocity += ps.gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    // Expired particles go before emission, so their places under maxParticles are free in this
    // same step.
    std::erase_if(list, [](const Particle& p) { return p.age >= p.lifetime; });

    // Bursts are taken even while the system isn't playing.
    int count = ps.TakePendingBurst();
    if (ps.isPlaying() && ps.emissionRate > 0) {
        // Carries the fraction over: rate 45 with dt 1/30 adds 1.5, emits 1 and keeps 0.5, so the
        // next step emits 2.
        state.emitDebt += ps.emissionRate * dt;
        const float whole = std::floor(state.emitDebt);
        state.emitDebt -= whole;
        count += static_cast<int>(whole);
    }
    if (count > 0) Spawn(ps, state, count, dt);
}

void ParticleSimulator::Spawn(ParticleSystem& ps, State& state, int count, float dt) {
    // Births beyond the room are dropped, not postponed, since Advance has already taken them off
    // the debt.
    const int room = std::max(0, ps.maxParticles - static_cast<int>(state.particles.size()));
    count = std::min(count, room);
    const Transform& t = *ps.transform();
    const Vector3 forward = t.forward(), right = t.right(), up = t.up();
    // The cap's edge as a cosine: 0 degrees sends everything along forward, 90 covers a half
    // sphere, 180 the whole sphere.
    const float cosMax = std::cos(glm::radians(std::clamp(ps.shapeAngle, 0.0f, 180.0f)));
    std::uint32_t& rng = state.rng;
    for (int i = 0; i < count; ++i) {
        Particle p;
        const Vector3 offset{Symmetric(rng) * 0.5f * ps.shapeBox.x, Symmetric(rng) * 0.5f * ps.shapeBox.y,
                             Symmetric(rng) * 0.5f * ps.shapeBox.z};
        p.position = t.TransformPoint(offset);
        // A direction uniformly spread over the cone's cap.
        const float cosTheta = 1 - Next01(rng) * (1 - cosMax);
        const float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        const float phi = Next01(rng) * 6.2831853f;
        const Vector3 dir = forward * cosTheta + (right * std::cos(phi) + up * std::sin(phi)) * sinTheta;
        p.velocity = dir * ps.startSpeed;
        p.color = ps.randomColor ? ps.startColor + (ps.startColorMax - ps.startColor) * Next01(rng) : ps.startColor;
        p.size = ps.startSize * (1 + Symmetric(rng) * ps.startSizeVariation);
        p.lifetime = ps.startLifetime;
        p.rotation = Next01(rng) * 360;
        p.spin = Symmetric(rng) * ps.startRotationSpeed;
        // Spread births over the frame so a high rate does not pulse out in clumps.
        const float head = Next01(rng) * dt;
        p.age = head;
        p.velocity += ps.gravity * head;
        p.position += p.velocity * head;
        if (p.lifetime > 0) state.particles.push_back(p);
    }
}

}  // namespace vantor
