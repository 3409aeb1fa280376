#pragma once
// The match scenes ("Scene01", "Scene02", "Scene03"): a shooting range with the game
// controller, which places the shooter and the level chosen before the load
// (GameController::selectedLevel). Thread: main thread only.
namespace vantor {

class Engine;
struct Scene;

void BuildMatchScene(Engine& engine, const Scene& scene);

}  // namespace vantor
