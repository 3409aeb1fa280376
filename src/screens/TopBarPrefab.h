#pragma once
// The menu's top bar: the avatar in its frame, name, rank and experience, the coins and the
// settings button (which opens the settings panel through the panel manager).
namespace vantor {

class Transform;
class UI_ButtonTabGroup;

namespace mainmenu {

void BuildTopBar(Transform* canvas, UI_ButtonTabGroup* tabs);

}  // namespace mainmenu
}  // namespace vantor
