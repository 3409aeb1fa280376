#pragma once
// Two of the menu's ways out: the new-version notice (the store page, or later) and the
// button that asks for a rewarded video. Both act through the menu's panel manager.
namespace vantor {

class GameObject;
class PanelsManager;
class Transform;

namespace mainmenu {

// Hidden until the online manager reports a newer version; the panel manager keeps the back
// key away from it while it shows.
GameObject* BuildUpdatePanel(Transform* canvas, PanelsManager* manager);
// A round button in the bottom-right corner of `screen`.
void BuildVideoButton(Transform* screen);

}  // namespace mainmenu
}  // namespace vantor
