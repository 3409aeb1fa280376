#include "screens/levelAnimation.h"

#include "framework/TweenHandle.h"
#include "framework/TweenOps.h"
#include "platform/core/Transform.h"

namespace vantor {

void levelAnimation::Start() {
    if (!t) t = transform();
    StartCoroutine(Anim());
}

Routine levelAnimation::Anim() {
    for (;;) {
        Transform* target = t.get();
        if (!target) co_return;
        // One swing each way, fully elastic: a single soft beat rather than a wobble. The
        // next beat starts from the exact rest scale the last one wrote, so the size never
        // drifts.
        co_await TweenOps::PunchScale(target, kPunch, kPunchSeconds, 1, 1).WaitForCompletion();
    }
}

}  // namespace vantor
