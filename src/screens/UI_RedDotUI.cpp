/*
 * Follows the shooter's status to show or hide the scope overlay, and refreshes the aim gauge
 * every frame while that gauge is visible. Start finds the controller and subscribes to its status
 * changes; each change then decides visibility and reticle size.
 */
#include "screens/UI_RedDotUI.h"

#include "match/GameController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shooting/ShootingPlayerController.h"
#include "shooting/ShootingRedDot.h"

namespace vantor {

void UI_RedDotUI::Start() {
    if (!playerController) playerController = gameObject()->GetComponentInParent<ShootingPlayerController>();
    if (playerController)
        playerController->onPlayerStatusChange.Subscribe(Handle<Object>(this),
                                                         [this](PlayerStatus s) { OnPlayerStatusChange(s); });
    if (ui) ui->SetActive(false);
}

// Without a game controller, match record or current player the aim counts as local. In a
// two-player battle oPlayer counts as well.
bool UI_RedDotUI::LocalAim() {
    auto gc = GameController::instance();
    const GamingData* data = gc ? gc->gamingData() : nullptr;
    const auto current = data ? data->currentPlayer : nullptr;
    if (!current || current == GameController::mPlayer) return true;
    return GameController::Is2playerBattle && current == GameController::oPlayer;
}

void UI_RedDotUI::OnPlayerStatusChange(PlayerStatus status) {
    if (!ui) return;
    if (status != PlayerStatus::Aim || !LocalAim()) {
        ui->SetActive(false);
        return;
    }
    ui->SetActive(true);
    const ShootingRedDot* scope = playerController ? playerController->redDot() : nullptr;
    // A lensSize of 0.5 gives a side of 256; without a scope the factor is 1 and the side 512.
    const float side = kReticleSide * (scope ? scope->lensSize : 1.0f);
    if (redDot) redDot->sizeDelta({side, side});
}

void UI_RedDotUI::Update() {
    if (!slider || !slider->gameObject()->activeInHierarchy() || !playerController) return;
    const float fill = playerController->getAimValue();
    slider->fillAmount(fill);
    // A fill of exactly 0.3 already takes the low colour.
    slider->color(fill > kGaugeWarning ? kGaugeFull : kGaugeLow);
}

}  // namespace vantor
