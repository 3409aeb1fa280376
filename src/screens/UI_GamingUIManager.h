#pragma once
// Swaps the HUD for the result screens when a match ends, and opens the pause screen from
// the back key unless the player is raising the rifle or aiming. Thread: main thread only.
#include "match/GameController.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameObject;
class ShootingPlayerController;

class UI_GamingUIManager : public Component {
public:
    // The HUD stays up a moment after the last shot, then the result screen follows.
    static constexpr float kHideHudDelay = 0.4f;
    static constexpr float kShowResultDelay = 0.6f;

    Handle<ShootingPlayerController> player;
    Handle<GameObject> pause_Ui;

    void Start() override;
    void Update() override;

    void OnGameStatusChange(GameController::GameStatus status);

private:
    Routine ShowLevelComplete();
};

}  // namespace vantor
