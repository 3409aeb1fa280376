/*
 * Restarts the row's flip from a known rotation: Refresh stops the coroutine and the tween,
 * restores the rest rotation and starts Flip.
 */
#include "screens/achievementAnim.h"

#include "framework/TweenOps.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

void achievementAnim::Refresh() {
    if (!isActiveAndEnabled()) return;  // a hidden row has nothing to show
    if (routine_) StopCoroutine(routine_);
    routine_ = 0;
    tween_.Kill();
    if (!rested_) {
        // Recorded once, before the first turn, so a restart in mid-flip cannot take a half-turned
        // angle as the rest.
        rest_ = transform()->localRotation();
        rested_ = true;
    }
    transform()->localRotation(rest_);
    routine_ = StartCoroutine(Flip());
}

Routine achievementAnim::Flip() {
    // Row 3 waits 0.3 s; row 0 starts without a wait.
    if (index > 0) co_await WaitForSeconds{index * kStagger};
    tween_ = TweenOps::RotateBy(transform(), axes::right, kFlipDegrees, kFlipSeconds, Space::World);
    co_await tween_.WaitForCompletion();
    routine_ = 0;
}

}  // namespace vantor
