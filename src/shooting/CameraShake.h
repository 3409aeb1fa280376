#pragma once
// Rattles the camera it sits on when a hit is shown: shakeCount random jolts of min..max
// units per axis around where it stood, at 50 units per second on the game clock, the last
// one back home. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

class CameraShake : public Component {
public:
    static constexpr float kSpeed = 50;

    Vector3 startPosition{0, 0, 0};
    float min = 0.1f;
    float max = 0.2f;
    int shakeCount = 8;
    bool isShake = false;
    float time = 0;
    Vector3 fromPosition{0, 0, 0};
    Vector3 toPosition{0, 0, 0};
    int curShakeCount = 0;

    void Update() override;
    void ToShake();

private:
    void NextStep();
};

}  // namespace vantor
