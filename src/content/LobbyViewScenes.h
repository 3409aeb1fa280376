#pragma once
// Sample scenes of the main menu opened on one of its screens, for screenshots and frame
// timings: "lobbyview" the battle tab, "matchingview" the battle tab searching for a
// computer opponent, "settingsview" the settings panel. Each starts the profile the way the
// boot does when it was not started yet.
namespace vantor {

class Engine;
struct Scene;

void BuildLobbyViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
