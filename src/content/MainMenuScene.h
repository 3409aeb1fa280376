#pragma once
// The main menu scene "Level": the top bar (avatar, name, coins, rank, experience, settings),
// the five tabs along the bottom with the level select on the first, the panels the menu's
// panel manager drives (level info, settings, rate prompt, tutorial), the exit confirmation
// and the tips toast, over the sky with the menu music.
//
// The scene assembles the menu's prefabs; their layout is in screens/MenuLayout.h.
#include "screens/MenuLayout.h"

namespace vantor {

class Engine;
struct Scene;

void BuildMainMenuScene(Engine& engine, const Scene& scene);

}  // namespace vantor
