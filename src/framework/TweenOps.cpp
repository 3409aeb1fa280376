/*
 * Turns each tween request into two callbacks, one that writes a given blend and one that writes
 * the exact end, and passes them to the engine's TweenRunner. The starting value is captured when
 * the call is made, so a sample is computed from it and not from the previous frame's result.
 */
#include "framework/TweenOps.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <utility>

#include "platform/core/Engine.h"

namespace vantor {

namespace {

using Blend = std::function<float(float)>;

Blend EaseOf(const TweenOptions& options) {
    if (!options.ease) return [](float p) { return p; };
    return [curve = *options.ease](float p) { return curve(p); };
}

// Hands `write` to the runner, or writes the end at once for a tween with no length.
TweenHandle Start(Transform& target, float seconds, const TweenOptions& options,
                  std::function<void(Transform&, float blend)> write, std::function<void(Transform&)> finish) {
    // The negated test also catches a NaN length, which `seconds <= 0` would let through to the
    // runner's division.
    if (!(seconds > 0)) {
        finish(target);
        return {};
    }
    TweenRunner::Track track;
    track.target = &target;
    track.duration = seconds;
    track.ignoreTimeScale = options.ignoreTimeScale;
    track.sample = [write = std::move(write), ease = EaseOf(options)](Transform& t, float p) { write(t, ease(p)); };
    track.finish = std::move(finish);
    return TweenHandle(TweenRunner::For(target.engine()).Add(std::move(track)));
}

float PunchWave(float blend, int swings, float elasticity) {
    const float x = static_cast<float>(swings) * std::clamp(blend, 0.0f, 1.0f);
    const int j = std::clamp(static_cast<int>(x), 0, swings - 1);
    float amplitude = 1.0f - static_cast<float>(j) / static_cast<float>(swings);
    if (j % 2 == 1) amplitude *= elasticity;
    return amplitude * std::sin(std::numbers::pi_v<float> * x);
}

}  // namespace

TweenHandle TweenOps::RotateBy(Transform* target, Vector3 axis, float degrees, float seconds, Space space,
                               const TweenOptions& options) {
    if (!target || glm::dot(axis, axis) < 1e-12f) return {};
    Vector3 localAxis = glm::normalize(axis);
    // The tween writes a local rotation, so a world axis has to be expressed in the parent's frame
    // first.
    if (space == Space::World && target->parent())
        localAxis = glm::inverse(target->parent()->rotation()) * localAxis;
    const Quaternion start = target->localRotation();
    auto at = [=](float blend) {
        const Quaternion turn = glm::angleAxis(glm::radians(degrees * blend), localAxis);
        return space == Space::Self ? start * turn : turn * start;
    };
    return Start(
        *target, seconds, options, [at](Transform& t, float blend) { t.localRotation(at(blend)); },
        [at](Transform& t) { t.localRotation(at(1)); });
}

TweenHandle TweenOps::PunchScale(Transform* target, Vector3 punch, float seconds, int vibrato, float elasticity,
                                 const TweenOptions& options) {
    if (!target) return {};
    const Vector3 original = target->localScale();
    // Two half swings make one oscillation.
    const int swings = 2 * std::max(vibrato, 1);
    const float e = std::clamp(elasticity, 0.0f, 1.0f);
    return Start(
        *target, seconds, options,
        [=](Transform& t, float blend) { t.localScale(original + punch * PunchWave(blend, swings, e)); },
        [original](Transform& t) { t.localScale(original); });
}

}  // namespace vantor
