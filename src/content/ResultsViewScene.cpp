/*
 * Stages the end of a match without playing one. The static match state of GameController is
 * filled first, then the range and controller are built, then the controller's data receives its
 * made-up score, and last one of the result screens is shown. The scene's name makes each choice
 * along the way.
 */
#include "content/ResultsViewScene.h"

#include <memory>

#include "content/MatchScene.h"
#include "match/GameController.h"
#include "match/GamingData.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "screens/ResultScreensPrefab.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/UI_LevelLoseUI.h"
#include "screens/UI_PauseUI.h"
#include "targets/GameLevel.h"

namespace vantor {

void BuildResultsViewScene(Engine&, const Scene& scene) {
    const bool battle = scene.name == "resultsbattle" || scene.name == "resultstwoplayer";
    auto level = std::make_shared<GameLevel>();
    level->m_gameMode = battle ? (scene.name == "resultsbattle" ? ShootingGameMode::OnlineBattle : ShootingGameMode::Battle)
                               : ShootingGameMode::Bullet;
    level->starScores = {30, 60, 90};
    level->m_isUnlock = true;
    GameController::selectedLevel = level;
    GameController::Is2playerBattle = scene.name == "resultstwoplayer";
    GameController::IsonlinebotBattle = false;
    // Only the two battle scenes create players; the others leave mPlayer and oPlayer as they
    // were.
    if (battle) {
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::mPlayer->playerName = GameController::Is2playerBattle ? "PLAYER-1" : "SHARPSHOOTER";
        GameController::oPlayer->playerName = GameController::Is2playerBattle ? "PLAYER-2" : "DEADEYE_77";
        GameController::mPlayer->SetRoundWin(0);
        // Two calls for mPlayer stand against one for oPlayer; the two-player scene adds another
        // for oPlayer, making two each.
        GameController::mPlayer->SetRoundWin(2);
        GameController::oPlayer->SetRoundWin(1);
        if (GameController::Is2playerBattle) GameController::oPlayer->SetRoundWin(2);
    }
    // The real range and shooter behind the screens, as at the end of a match.
    GameController* gc = BuildRangeAndController(scene);
    if (GamingData* data = gc->gamingData()) {
        data->starLevel = 2;
        data->gameScore = 75;
        data->bounsGold = 150;
    }
    // The same 150 as bounsGold, added to the profile's balance each time the scene is built.
    PlayerDataManager::inter().gold(PlayerDataManager::inter().gold() + 150);

    ResultScreensBuilt built = BuildResultScreens();
    // The battle names have no branch here, so they share the complete screen with
    // "resultscomplete".
    if (scene.name == "resultslose")
        built.lose->Show();
    else if (scene.name == "resultspause")
        built.pause->Show();
    else
        built.complete->Show();
}

}  // namespace vantor
