#pragma once
// The main menu's layout on the 1080 x 1920 reference canvas (24-unit grid): the top bar is
// kTopBarHeight tall at the top edge, the tab bar's strip along the bottom; the tab screens
// fill what lies between. Also what the menu's panel manager slots hold.
namespace vantor {

class RectTransform;
class Transform;

namespace mainmenu {

inline constexpr float kTopBarHeight = 216;
inline constexpr float kScreenTop = 264;     // from the top edge: the top bar and a gap
inline constexpr float kScreenBottom = 216;  // from the bottom edge: the tab bar and a gap

// The level select's two corner buttons (the daily reward bottom left, the video bottom
// right): their box, and its centre from the nearer bottom corner, low enough to clear the
// level icons above them.
inline constexpr float kCornerButtonWidth = 240, kCornerButtonHeight = 216;
inline constexpr float kCornerButtonCentreX = 132, kCornerButtonCentreY = 84;

// What the panel manager's slots hold here; the other slots are for screens still to come.
inline constexpr int kLevelInfoPanel = 3;
inline constexpr int kSettingsPanel = 8;

// The area a tab's screen fills: between the top bar and the tab bar.
RectTransform* ScreenArea(const char* name, Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
