/*
 * Listens for the match's end and for the back key. A lost level swaps the HUD for the result
 * screen at once, while a completed one goes through a routine with two waits. The back key is
 * polled each frame and passes a chain of checks before the pause screen opens.
 */
#include "screens/UI_GamingUIManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/PointerInput.h"
#include "screens/PauseScreenLink.h"
#include "screens/ResultScreenLink.h"
#include "screens/UI_GameUI.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor {

namespace {
void HideHud() {
    if (auto hud = UI_GameUI::instance()) hud->Hide();
}
}  // namespace

void UI_GamingUIManager::Start() {
    if (auto gc = GameController::instance())
        gc->onGameStatusChange.Subscribe(Handle<Object>(this),
                                         [this](GameController::GameStatus s) { OnGameStatusChange(s); });
    if (GameObject* shooter = GameObject::FindWithTag("playercontroller"))
        player = shooter->GetComponent<ShootingPlayerController>();
}

void UI_GamingUIManager::OnGameStatusChange(GameController::GameStatus status) {
    if (status == GameController::GameStatus::LevelLose) {
        HideHud();
        if (ResultScreenLink* results = ResultScreenLink::current()) results->ShowLevelLose();
    } else if (status == GameController::GameStatus::LevelComplete) {
        StartCoroutine(ShowLevelComplete());
    }
}

// The waits add up: the HUD goes after 0.4 seconds and the result screen comes at 1.0. The HUD and
// the result link are looked up when needed, not held across the waits.
Routine UI_GamingUIManager::ShowLevelComplete() {
    co_await WaitForSeconds{kHideHudDelay};
    HideHud();
    co_await WaitForSeconds{kShowResultDelay};
    if (ResultScreenLink* results = ResultScreenLink::current()) results->ShowLevelComplete();
}

void UI_GamingUIManager::Update() {
    if (!engine().input().backKeyDown()) return;
    // A pause screen may be up in three forms: this object, one tagged "pause", or the linked
    // screen. Each is checked so that the key can't open a second one.
    if (pause_Ui && pause_Ui->activeInHierarchy()) return;
    if (player && (player->status() == PlayerStatus::ToAim || player->status() == PlayerStatus::Aim)) return;
    if (GameObject::FindWithTag("pause")) return;
    if (PauseScreenLink* pause = PauseScreenLink::current(); pause && !pause->isShowing()) pause->Show();
}

}  // namespace vantor
