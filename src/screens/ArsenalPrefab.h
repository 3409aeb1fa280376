#pragma once
// The arsenal tab of the main menu: its own interface canvas, drawn right after the menu's
// camera, and the model viewer's camera, which draws the shown item into the viewer panel
// after that canvas and before the menu's overlay (top bar, tab bar, tips, modals).
namespace vantor {

class ArsenalCatalog;
class Transform;
class UI_ArsenalManagerUI;

namespace mainmenu {

// The layer only the model viewer's camera sees.
inline constexpr int kArsenalViewerLayer = 9;
// How wide the shown model is, in the viewer's world units, and how far it swings either side
// of its side view in one period.
inline constexpr float kViewerSpan = 0.92f;
inline constexpr float kViewerSwingDegrees = 28;
inline constexpr float kViewerSwingSeconds = 7;

// The arsenal screen, hidden, registered with the tab bar, its lists filled from `arsenal`
// (none without one). The main camera must exist: the screen's canvas draws after it.
UI_ArsenalManagerUI* BuildArsenalScreen(const ArsenalCatalog* arsenal);

}  // namespace mainmenu
}  // namespace vantor
