#include "content/HudViewScene.h"

#include <memory>

#include "content/AimViewScene.h"
#include "content/GameContent.h"
#include "content/MatchScene.h"
#include "match/GameController.h"
#include "match/ShootingPlayer.h"
#include "screens/GameHudPrefab.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

GameLevel* FirstLevel() {
    if (const GameContent* content = GameContent::current())
        if (GameLevelManager* levels = content->levels().manager())
            if (GameLevelGroup* first = levels->GetGroup(0)) return first->GetLevel(0).get();
    return nullptr;
}

}  // namespace

void BuildHudViewScene(Engine& engine, const Scene& scene) {
    if (GameLevel* level = FirstLevel()) GameController::selectedLevel = std::make_shared<GameLevel>(*level);
    BuildMatchScene(engine, scene);
    GameHud::Build();
}

void BuildHudAimScene(Engine& engine, const Scene& scene) {
    BuildAimViewScene(engine, scene);
    GameHud::Build();
}

void BuildHudBattleScene(Engine& engine, const Scene& scene) {
    if (GameLevel* level = FirstLevel()) {
        auto battle = std::make_shared<GameLevel>(*level);
        battle->m_gameMode = ShootingGameMode::Battle;
        GameController::selectedLevel = battle;
    }
    GameController::mPlayer = std::make_shared<ShootingPlayer>();
    GameController::mPlayer->playerName = "You";
    GameController::oPlayer = std::make_shared<ShootingPlayer>();
    GameController::oPlayer->playerName = "Marksman Kestrel";
    BuildMatchScene(engine, scene);
    GameHud::Build();
}

}  // namespace vantor
