#pragma once
// The menu's daily reward: the reward button (on the level select, bottom left) with its
// countdown and marker, and the fortune wheel window it opens over the whole menu.
#include "platform/core/AssetLibrary.h"
#include "profile/FortuneWheelPrizes.h"

namespace vantor {

class Transform;
class UI_DailyReward;

namespace mainmenu {

// What the window's parts are called, for the screens' tests.
inline constexpr const char* kWheelDisc = "Circle";
inline constexpr const char* kWheelPrizes = "Prizes";
inline constexpr float kWheelDiameter = 720;
inline constexpr int kWheelLamps = 24;

// The button on `screen`; the window opens under `windowRoot` (the menu's canvas) and pays
// from `prizes`, whose interval is the free turn's.
UI_DailyReward* BuildDailyReward(Transform* screen, Transform* windowRoot, const FortuneWheelPrizes& prizes);
// The wheel window: a dimmer over everything with the panel, disc, lamps and buttons.
Prefab FortuneWheelWindowPrefab(const FortuneWheelPrizes& prizes);

}  // namespace mainmenu
}  // namespace vantor
