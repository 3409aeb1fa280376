#pragma once
// One-shot tweens that game code starts on a Transform: a row flipping over, a level icon
// punching its scale. (Designer-made tweens are the Zarn_*Tween components instead.)
//
// Each call reads the target's current value, starts at once and returns a TweenHandle to
// wait for or kill. The TweenRunner samples it in each of its Updates from the next one on;
// the frame that reaches the end writes the exact end value. The tween keeps running while
// the target is inactive and stops quietly when the target is destroyed. Two tweens on the
// same value fight over it frame by frame: kill the first before starting the second.
//
// Clock: the game clock, so slow motion stretches a tween and a time scale of 0 holds it;
// with TweenOptions::ignoreTimeScale the real-time clock, which neither does. (Unlike the
// designer tweens' lgnoreTimeScale, this flag means what it says.)
//
// A duration of 0 or less writes the end value at once and returns a handle that does not
// play. A missing target, or a zero rotation axis, does nothing and returns the same.
//
// Thread: main thread only.
#include <optional>

#include "framework/AnimationCurve.h"
#include "framework/TweenHandle.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace vantor {

struct TweenOptions {
    // Maps the linear progress 0..1 to the blend the tween writes; none means linear.
    // The end value is exact whatever the curve returns at 1.
    std::optional<AnimationCurve> ease;
    bool ignoreTimeScale = false;  // see "Clock" above
};

class TweenOps {
public:
    // Turns `target` by `degrees` about `axis` over `seconds`, on top of the rotation it
    // has now; more than 360 degrees makes more than one turn. At blend b:
    //   Space::World: rotation = AngleAxis(b * degrees, axis) * start, the axis fixed in
    //                 the world as it was at the start; it is written as a local rotation
    //                 about that axis seen from the parent, so the object still follows its
    //                 parent if the parent turns meanwhile.
    //   Space::Self:  localRotation = startLocal * AngleAxis(b * degrees, axis), about the
    //                 object's own axis.
    // At the end that product with the full angle, as Transform::Rotate gives at once.
    static TweenHandle RotateBy(Transform* target, Vector3 axis, float degrees, float seconds,
                                Space space = Space::World, const TweenOptions& options = {});

    // Kicks the local scale by `punch` and lets it spring back to where it was.
    // With n = max(vibrato, 1) oscillations, e = elasticity clamped to [0, 1], p the blend
    // (clamped to [0, 1]), x = 2n * p the half swings so far and j = min(floor(x), 2n - 1)
    // the current one:
    //   scale = original + punch * (1 - j / (2n)) * (j odd ? e : 1) * sin(pi * x)
    // So the first swing reaches original + punch exactly at p = 1 / (4n); the swings then
    // alternate past the original and back, each a step 1 / (2n) smaller, with the swings
    // past the original (below it, for a positive punch) scaled by e: 0 never crosses the
    // original, 1 crosses it fully. The scale never goes beyond original + punch, and the
    // end writes the original scale exactly.
    static TweenHandle PunchScale(Transform* target, Vector3 punch, float seconds, int vibrato = 10,
                                  float elasticity = 1, const TweenOptions& options = {});
};

}  // namespace vantor
