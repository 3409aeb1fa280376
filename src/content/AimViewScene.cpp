/*
 * Selects the first level of the first group, builds the match, and adds a component that queues
 * one press at mid-screen with no release.
 */
#include "content/AimViewScene.h"

#include <limits>

#include "content/GameContent.h"
#include "content/MatchScene.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "shooting/ShootingPlayerController.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

class HoldAim final : public Component {
public:
    void Update() override {
        Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
        // Tries again each frame until the shooter exists and waits; pressed_ then keeps the press
        // from repeating.
        if (!shooter || pressed_ || shooter->status() != PlayerStatus::Wait) return;
        // Set before the press, so the aim starts with a time that cannot run down.
        shooter->aimTime = std::numeric_limits<float>::infinity();
        const Screen& screen = engine().screen();
        engine().input().QueuePointerDown({static_cast<float>(screen.width) / 2, static_cast<float>(screen.height) / 2});
        pressed_ = true;
    }

private:
    bool pressed_ = false;
};

}  // namespace

void BuildAimViewScene(Engine& engine, const Scene& scene) {
    // Must come before the match is built. If the group is missing, the earlier selection stays.
    if (const GameContent* content = GameContent::current())
        if (GameLevelManager* levels = content->levels().manager())
            if (GameLevelGroup* first = levels->GetGroup(0)) GameController::selectedLevel = first->GetLevel(0);
    BuildMatchScene(engine, scene);
    GameObject::Create("HoldAim")->AddComponent<HoldAim>();
}

}  // namespace vantor
