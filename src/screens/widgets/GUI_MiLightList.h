#pragma once
// Marquee lights: the lamps (GUI_Milight) under this object step every `speed` seconds,
// either flashing (even lamps, then odd ones, alternately) or as a run of `openCount` lit
// lamps moving one place per step and wrapping round. With `randomType` the pattern is drawn
// again every 2 to 8 seconds. The lamps are collected on the first frame; with none, steps
// do nothing. Timers follow the game clock. Thread: main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class GUI_Milight;

class GUI_MiLightList final : public Component {
public:
    enum class LightType { flash = 0, move = 1 };
    static constexpr float kRandomTimeMin = 2, kRandomTimeMax = 8;

    bool randomType = false;
    LightType lightType = LightType::flash;
    float speed = 0.5f;  // seconds per step
    float time = 0;      // game-clock time of the last step
    std::vector<Handle<GUI_Milight>> lights;
    float randomTime = 0;
    float randomTimeNote = 0;
    bool flashOff = false;
    int curLight = 0;
    int openCount = 3;

    void Start() override;
    void Update() override;

    // One step of the current pattern.
    void Step();
    void FlashStep();
    void MoveStep();
    // Draws flash or move, equally likely.
    void RandomLight();
};

}  // namespace vantor
