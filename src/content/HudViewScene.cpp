/*
 * Builds sample scenes that show the HUD over a match. The match variants first put their choices
 * into GameController's static fields, because the controller wakes inside BuildMatchScene and
 * works from them. The online variant sets one more flag, reuses the battle variant and adds a
 * component that poses the panels shortly after the start.
 */
#include "content/HudViewScene.h"

#include <memory>

#include "content/AimViewScene.h"
#include "content/GameContent.h"
#include "content/MatchScene.h"
#include "match/GameController.h"
#include "match/ShootingPlayer.h"
#include "online/NetEventCode.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "screens/GameHudPrefab.h"
#include "screens/UI_GameMessage.h"
#include "screens/UI_GameUI.h"
#include "screens/widgets/GUI_Button.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

// Without content, a level manager or a first group this gives nullptr, and the callers then leave
// selectedLevel as it was.
GameLevel* FirstLevel() {
    if (const GameContent* content = GameContent::current())
        if (GameLevelManager* levels = content->levels().manager())
            if (GameLevelGroup* first = levels->GetGroup(0)) return first->GetLevel(0).get();
    return nullptr;
}

// Once the HUD has had its first frame: the notice, or the open emoji panel and a face from
// the opponent, as a player would see them.
class OnlinePanelsPose final : public Component {
public:
    // Set by the builder after AddComponent, which is early enough: the coroutine reads it only
    // after its wait.
    bool notice = false;
    void Start() override { StartCoroutine(Pose()); }

private:
    Routine Pose() {
        co_await WaitForSeconds{0.1f};
        auto hud = UI_GameUI::instance();
        if (!hud) co_return;
        if (notice) {
            hud->ShowWaitNotice("Opponent Disconnected");
            co_return;
        }
        if (hud->emojiButton) hud->emojiButton->OnClick();
        // Calls the event handler directly, so the opponent's face needs no room or network
        // message behind it.
        if (auto* message = hud->gameObject()->GetComponentInChildren<UI_GameMessage>(true))
            message->OnEvent(static_cast<int>(NetEventCode::SendChatEmojiMessage), "4", 2);
    }
};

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
        // The copy matters: the next line changes the mode, and doing that through the catalogue's
        // own pointer would turn the shared first level into a battle for the rest of the process.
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

void BuildHudOnlineScene(Engine& engine, const Scene& scene) {
    // A bot battle shows the online HUD (emoji button, turn clock) without a room to lose.
    GameController::IsonlinebotBattle = true;
    // BuildMatchScene reads the flag to decide whether the turn clock starts stopped, so the flag
    // has to be set before this call.
    BuildHudBattleScene(engine, scene);
    // Only "hudwait" raises the notice; another name, such as "hudemoji", gets the emoji panel and
    // the bubble.
    GameObject::Create("OnlinePanelsPose")->AddComponent<OnlinePanelsPose>()->notice = scene.name == "hudwait";
}

}  // namespace vantor
