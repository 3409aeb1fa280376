#pragma once
// The main menu scene "Level": the top bar (avatar, name, coins, rank, experience, settings),
// the five tabs along the bottom with the level select on the first, the panels the menu's
// panel manager drives (level info, settings, rate prompt, tutorial), the exit confirmation
// and the tips toast, over the sky with the menu music.
//
// Layout on the 1080 x 1920 reference canvas (24-unit grid): the top bar is kTopBarHeight
// tall at the top edge, the tab bar's strip along the bottom; the tab screens fill what lies
// between.
namespace vantor {

class Engine;
struct Scene;

namespace mainmenu {

inline constexpr float kTopBarHeight = 216;
inline constexpr float kScreenTop = 264;     // from the top edge: the top bar and a gap
inline constexpr float kScreenBottom = 216;  // from the bottom edge: the tab bar and a gap

// What the panel manager's slots hold here; the other slots are for screens still to come.
inline constexpr int kLevelInfoPanel = 3;
inline constexpr int kSettingsPanel = 8;

}  // namespace mainmenu

void BuildMainMenuScene(Engine& engine, const Scene& scene);

}  // namespace vantor
