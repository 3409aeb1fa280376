#pragma once
// The match scenes ("Scene01", "Scene02", "Scene03"): a shooting range with the game
// controller, which places the shooter and the level chosen before the load
// (GameController::selectedLevel). Thread: main thread only.
namespace vantor {

class Engine;
class GameController;
struct Scene;

// The whole match scene: the range and the controller, the HUD and the result screens.
void BuildMatchScene(Engine& engine, const Scene& scene);
// The range of `scene` and the game controller with its shooter, without any screen.
GameController* BuildRangeAndController(const Scene& scene);

}  // namespace vantor
