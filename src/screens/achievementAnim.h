#pragma once
// The achievement row's flip: Refresh() waits index x 0.1 s, then turns the row a full
// turn about the world's x axis over one second, on top of its rotation. A second Refresh
// before the first flip ends starts again from the row's rest rotation, so two flips never
// fight over it. Nothing happens when the row is enabled, or while it is inactive.
// Thread: main thread only.
#include "framework/TweenHandle.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"

namespace vantor {

class achievementAnim final : public Component {
public:
    static constexpr float kStagger = 0.1f;      // seconds per place in the listing
    static constexpr float kFlipSeconds = 1.0f;
    static constexpr float kFlipDegrees = 360.0f;

    float index = 0;  // the row's place in the listing

    void Refresh();
    bool isFlipping() const { return routine_ != 0 || tween_.isPlaying(); }

private:
    Routine Flip();

    RoutineId routine_ = 0;
    TweenHandle tween_;
    bool rested_ = false;
    Quaternion rest_{1, 0, 0, 0};
};

}  // namespace vantor
