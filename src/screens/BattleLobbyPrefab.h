#pragma once
// The main menu's battle tab: the stage card (the tier, the stage's picture and its stars)
// and the three ways into a battle; and, built later so they lie over the bars, the matching
// screen, the lobby's error panel and the login panel. The tab screen starts hidden and registers with the
// tab bar.
#include <memory>
#include <vector>

namespace vantor {

class BattleStage;
class GameLevel;
class GameLevelManager;
class Transform;
class UI_BattleUI;

namespace mainmenu {

UI_BattleUI* BuildBattleLobby(Transform* canvas, GameLevelManager* levels,
                              const std::vector<std::shared_ptr<GameLevel>>& battleLevels,
                              const std::vector<BattleStage>& stages);
// The matching screen and the error panel of `lobby`, and the login panel, all hidden.
void BuildBattleOverlays(Transform* canvas, UI_BattleUI* lobby);

}  // namespace mainmenu
}  // namespace vantor
