#pragma once
// The real shooter in a match: the game controller places it from the shooter template, with
// a rifle and a bullet built in code (no models) so the shot cycle runs as in a match.
#include <memory>

#include "ShootingTestSupport.h"
#include "match/MatchTestSupport.h"
#include "shooting/ShooterPrefab.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor::test {

// A bullet item of the given wind resistance (percent), as an asset object.
inline GameObject* BulletAsset(float windResistance) {
    const Prefab item = BulletItem();
    return Engine::current().assets().Add(Prefab{item.name, [item, windResistance](Transform* parent) {
        GameObject* go = item.build(parent);
        go->GetComponent<ShootingBullet>()->windResistance.value = windResistance;
        return go;
    }});
}

// A rifle item with a muzzle 0.6 ahead of its origin.
inline GameObject* GunAsset() {
    return Engine::current().assets().Add(Prefab{"TestGun", [](Transform* parent) {
        GameObject* go = Engine::current().world().CreateGameObject("TestGun", parent);
        GameObject* muzzle = Engine::current().world().CreateGameObject("Muzzle", go->transform());
        muzzle->transform()->localPosition({0, 0, 0.6f});
        auto* gun = go->AddComponent<ShootingGun>();
        gun->firePosition = muzzle->transform();
        return go;
    }});
}

class ShooterTest : public MatchTest {
protected:
    // A match of `level` with the real shooter holding the test rifle; the first frame has run.
    ShootingPlayerController* StartShooter(std::shared_ptr<GameLevel> level, float windResistance = 0) {
        GameController::selectedGun = GunAsset();
        GameController::selectedBullet = BulletAsset(windResistance);
        GameController::selectedLevel = std::move(level);
        GameObject* go = GameObject::Create("GameController");
        go->SetActive(false);
        controller = go->AddComponent<GameController>();
        controller->playerController = ShooterPrefab::Make();
        go->SetActive(true);
        Frame(2);
        return ShootingPlayerController::instance().get();
    }
    void TearDown() override {
        GameController::selectedGun = {};
        GameController::selectedBullet = {};
        GameController::selectedRedDot = {};
        MatchTest::TearDown();
    }
    // Advances the game clock by about `seconds` in whole frames.
    void Seconds(double seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5)); }
    void Press(Vector2 at = {270, 480}) {
        engine().input().QueuePointerDown(at);
        Frame();
    }
    void Release(Vector2 at = {270, 480}) {
        engine().input().QueuePointerUp(at);
        Frame();
    }

    GameController* controller = nullptr;
};

}  // namespace vantor::test
