/*
 * Steps a row of lamps through a flashing or a running pattern. Start gathers the lamps and takes
 * one step at once; Update then calls Step whenever speed seconds have passed and, with
 * randomType, redraws the pattern on a second timer. Each pattern keeps its own position
 * (flashOff, curLight), so a switch resumes it where it stopped.
 */
#include "screens/widgets/GUI_MiLightList.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "screens/widgets/GUI_Milight.h"

namespace vantor {

void GUI_MiLightList::Start() {
    lights.clear();
    for (GUI_Milight* lamp : gameObject()->GetComponentsInChildren<GUI_Milight>(true)) lights.emplace_back(lamp);
    if (randomType) RandomLight();
    Step();
    const float now = engine().time().time();
    time = now;
    randomTimeNote = now;
    randomTime = engine().random().Range(kRandomTimeMin, kRandomTimeMax);
}

void GUI_MiLightList::Update() {
    const float now = engine().time().time();
    if (now - time >= speed) {
        // Restarting from now, not from time + speed, means a long frame gives one step rather
        // than a burst.
        time = now;
        Step();
    }
    if (randomType && now - randomTimeNote >= randomTime) {
        randomTimeNote = now;
        RandomLight();
        randomTime = engine().random().Range(kRandomTimeMin, kRandomTimeMax);
    }
}

void GUI_MiLightList::Step() {
    if (lightType == LightType::flash)
        FlashStep();
    else
        MoveStep();
}

void GUI_MiLightList::FlashStep() {
    // The first step lights the even lamps.
    for (std::size_t i = 0; i < lights.size(); ++i)
        if (GUI_Milight* lamp = lights[i].get()) lamp->SetLightOff((i % 2 == 0) == flashOff);
    flashOff = !flashOff;
}

void GUI_MiLightList::MoveStep() {
    const int n = static_cast<int>(lights.size());
    if (n == 0) return;
    if (curLight < 0 || curLight >= n) curLight = 0;
    // A lamp is lit when it lies within openCount places after curLight, wrapping round; a
    // whole number of turns lights nothing.
    const int run = openCount % n;
    for (int i = 0; i < n; ++i) {
        // Places from curLight forward to i; adding n avoids a negative remainder. With n = 5,
        // curLight = 4 and openCount = 3, lamps 4, 0 and 1 are lit.
        const int after = (i - curLight + n) % n;
        if (GUI_Milight* lamp = lights[static_cast<std::size_t>(i)].get()) lamp->SetLightOff(after >= run);
    }
    curLight = (curLight + 1) % n;
}

void GUI_MiLightList::RandomLight() {
    lightType = engine().random().Range(0, 2) == 0 ? LightType::flash : LightType::move;
}

}  // namespace vantor
