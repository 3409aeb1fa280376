#pragma once
// "tabbar": the main menu's tab bar on its own, over a plain panel per tab that shows which
// screen the bar has switched to. Tap the tabs to switch.
namespace vantor {

class Engine;
struct Scene;

void BuildTabBarSampleScene(Engine& engine, const Scene& scene);

}  // namespace vantor
