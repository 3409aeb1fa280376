#pragma once
// "arsenaltab" and "storetab": the main menu opened on its arsenal (with the model viewer)
// or coin store tab, for screenshots and frame-time measurements of those screens.
namespace vantor {

class Engine;
struct Scene;

void BuildArsenalTabScene(Engine& engine, const Scene& scene);
void BuildStoreTabScene(Engine& engine, const Scene& scene);

}  // namespace vantor
