#pragma once
// The game's scenes in build order: 0 the boot scene, 1 the main menu "Level", then the
// match scenes. One reviewable list.
namespace vantor {
class SceneManager;
void RegisterGameScenes(SceneManager& scenes);
}  // namespace vantor
