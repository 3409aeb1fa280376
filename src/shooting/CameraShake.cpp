#include "shooting/CameraShake.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace vantor {

void CameraShake::ToShake() {
    startPosition = transform()->position();
    isShake = true;
    NextStep();
}

void CameraShake::NextStep() {
    Random& random = engine().random();
    const float r = random.Range(min, max);
    fromPosition = transform()->position();
    toPosition = startPosition + Vector3{random.Range(-r, r), random.Range(-r, r), random.Range(-r, r)};
    time = engine().time().time();
    if (curShakeCount >= shakeCount - 1) toPosition = startPosition;  // the step home
}

void CameraShake::Update() {
    if (!isShake) return;
    const Vector3 step = toPosition - fromPosition;
    const float length = glm::length(step);
    const float duration = length / kSpeed;
    // A step of no length (a shake of size 0, or a jolt that drew zero) is over at once.
    const float f = duration > 0 ? std::min((engine().time().time() - time) / duration, 1.0f) : 1.0f;
    if (f < 1) {
        transform()->position(fromPosition + step * f);
        return;
    }
    transform()->position(toPosition);
    NextStep();
    if (curShakeCount >= shakeCount) {
        isShake = false;
        curShakeCount = 0;
    }
    ++curShakeCount;
}

}  // namespace vantor
