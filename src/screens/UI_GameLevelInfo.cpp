/*
 * Shows one level's number and star scores, then starts that level. ShowInfo keeps the level in
 * nextlvl, and the play button's handler later passes it to GameController's static fields before
 * loading the scene, so the level shown last is the one played.
 */
#include "screens/UI_GameLevelInfo.h"

#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"
#include "targets/GameLevel.h"

namespace vantor {

void UI_GameLevelInfo::Start() {
    if (GUI_Button* play = playButton.get()) play->SetNewListener([this](GameObject* go) { PlayButton_OnClick(go); });
    gameObject()->SetActive(false);
}

void UI_GameLevelInfo::ShowInfo(std::shared_ptr<GameLevel> gamelvl) {
    if (!gamelvl) return;
    Show();
    nextlvl = std::move(gamelvl);
    // Level ids count from zero, so id 0 reads "Level:1"; GetStarScore below counts stars from
    // one.
    if (Text* name = levelName.get()) name->text("Level:" + std::to_string(nextlvl->levelID() + 1));
    for (int k = 0; k < 3; ++k)
        if (Text* score = starScoreText[static_cast<std::size_t>(k)].get()) score->text(std::to_string(nextlvl->GetStarScore(k + 1)));
}

void UI_GameLevelInfo::PlayButton_OnClick(GameObject*) {
    if (!nextlvl) return;
    GameController::selectedLevel = nextlvl;
    // A single-player level: no battle of the last visit carries over.
    GameController::Is2playerBattle = false;
    GameController::IsonlinebotBattle = false;
    std::string scene = nextlvl->loadSceneName();
    // A level that names no scene of its own is played in the fallback one.
    if (scene.empty()) scene = kFallbackScene;
    Zarn_AudioManager::inter()->StopMusice();
    engine().scenes().LoadScene(scene);
}

}  // namespace vantor
