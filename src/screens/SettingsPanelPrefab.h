#pragma once
// The menu's settings panel: the avatar and name, the avatar choice, the battle statistics,
// the sound and music switches, the leaderboard and Save. Returns the root the panel
// manager shows and hides (it starts hidden).
namespace vantor {

class GameObject;
class Transform;

namespace mainmenu {

GameObject* BuildSettingsPanel(Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
