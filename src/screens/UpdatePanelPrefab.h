#pragma once
// The menu's new-version notice: the store page, or later. It acts through the menu's panel
// manager.
namespace vantor {

class GameObject;
class PanelsManager;
class Transform;

namespace mainmenu {

// Hidden until the online manager reports a newer version; the panel manager keeps the back
// key away from it while it shows.
GameObject* BuildUpdatePanel(Transform* canvas, PanelsManager* manager);

}  // namespace mainmenu
}  // namespace vantor
