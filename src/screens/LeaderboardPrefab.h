#pragma once
// The leaderboard screen of the menu: a modal with up to eleven rows and a close button,
// built awake so the settings panel's Leaders button can find it, hidden from its first frame.
namespace vantor {

class GameObject;
class Transform;
class UI_LeaderbordList;

namespace mainmenu {

UI_LeaderbordList* BuildLeaderboardScreen(Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
