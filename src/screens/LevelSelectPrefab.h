#pragma once
// The level select, the menu's first tab: a header with the chapter's number and name
// between arrows, a pager of chapter pages (the chapter's picture over the grid of its level
// icons), the marker on the last open level and the page dots. Registered with the tab bar.
namespace vantor {

class GameLevelManager;
class Transform;

namespace mainmenu {

void BuildLevelSelect(Transform* canvas, GameLevelManager* manager);

}  // namespace mainmenu
}  // namespace vantor
