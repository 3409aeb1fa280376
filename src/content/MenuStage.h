#pragma once
// The main menu scene "Level" as it stands until the menu screens arrive: the title over the
// sky, the menu music, a way into the showcase range, and a way out.
namespace vantor {
class Engine;
struct Scene;
void BuildMenuStage(Engine& engine, const Scene& scene);
}  // namespace vantor
