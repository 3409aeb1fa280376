#pragma once
// The menu's achievements tab and the rank-up panel, built from the UI kit.
namespace vantor {

class GameObject;
class Transform;
class UI_AboutUI;
class UI_ButtonTabGroup;

namespace mainmenu {

// Row geometry on the reference canvas.
inline constexpr float kAchievementRowWidth = 984;
inline constexpr float kAchievementRowHeight = 216;
inline constexpr float kAchievementRowPitch = 240;

// The achievements screen, hidden, registered with the tab bar for its tab. The list is
// made from the AchievementManager on its first frame.
UI_AboutUI* BuildAchievementsScreen(Transform* canvas);
// Puts the screen's "something to claim" marker on its tab; nothing without either.
void AttachAchievementMarker(UI_AboutUI* screen, UI_ButtonTabGroup* tabs);
// The rank-up panel, hidden, registered as the RankUpLink.
GameObject* BuildRankUpPanel(Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
