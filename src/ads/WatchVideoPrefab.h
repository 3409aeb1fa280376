#pragma once
// The menu's watch-a-video button: bottom right of the level select, across from the daily
// reward. It asks the panel manager for the rewarded video, which pays 500 coins.
namespace vantor {

class GUI_Button;
class Transform;

namespace mainmenu {

GUI_Button* BuildWatchVideoButton(Transform* screen);

}  // namespace mainmenu
}  // namespace vantor
