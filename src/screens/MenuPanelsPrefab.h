#pragma once
// The panels the menu opens over its screens: level info, the rating prompt, the tutorial,
// the exit confirmation, and the tips toast (the settings panel has a file of its own).
// Each returns its root, the object the panel manager shows and hides.
namespace vantor {

class GameObject;
class PanelsManager;
class Transform;

namespace mainmenu {

// "Level:N", the scores of its three stars, PLAY; it hides itself on its first frame.
GameObject* BuildLevelInfo(Transform* canvas);
GameObject* BuildRatePrompt(Transform* canvas);
GameObject* BuildTutorial(Transform* canvas);
GameObject* BuildExitConfirmation(Transform* canvas, PanelsManager* manager);
void BuildTips(Transform* canvas);

}  // namespace mainmenu
}  // namespace vantor
