#pragma once
// "aimview": the first level's range seen through the raised scope, held there: a finger
// presses the middle of the screen as soon as the shooter waits and never lets go, and the
// aim never runs out. For looking at the scope picture and timing the three camera passes.
namespace vantor {

class Engine;
struct Scene;

void BuildAimViewScene(Engine& engine, const Scene& scene);

}  // namespace vantor
