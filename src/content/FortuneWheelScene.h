#pragma once
// Sample scenes of the main menu with the fortune wheel window open: "wheel" at rest, and
// "wheelspin" with a spin started on the first frame (a free turn is given for it).
namespace vantor {

class Engine;
struct Scene;

void BuildFortuneWheelScene(Engine& engine, const Scene& scene);

}  // namespace vantor
