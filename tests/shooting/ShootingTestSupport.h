#pragma once
// What the shooting tests share: a bullet item built the way the arsenal's are (the bullet
// and a one-shot position tween on its own object), the shipped targets, and a shooter
// double that hands out cameras.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "framework/Zarn_PositionTween.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "shooting/MatchShooter.h"
#include "shooting/ShootingBullet.h"
#include "targets/TargetCatalog.h"

namespace vantor::test {

inline const std::filesystem::path kResourceDir = std::filesystem::path(VANTOR_RESOURCE_DIR);

inline void AddShippedResources(Engine& engine) {
    engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(kResourceDir));
}

inline const TargetCatalog& ShippedTargets() {
    static const TargetCatalogLoad load = TargetCatalog::Load(kResourceDir / "Data");
    if (!load) ADD_FAILURE() << load.error;
    return *load.catalog;
}

// A copy of the shipped target `name` at `position`.
inline GameObject* PlaceTarget(const std::string& name, Vector3 position) {
    const Prefab* prefab = ShippedTargets().Find(name);
    if (!prefab) {
        ADD_FAILURE() << "no target template " << name;
        return nullptr;
    }
    GameObject* go = Instantiate(*prefab);
    go->transform()->position(position);
    return go;
}

// The bullet item: its flight runs on the game clock with a straight (linear) tween.
// `trail` is given to the bullet as its fly effect when set.
inline Prefab BulletItem(Prefab trail = {}) {
    return Prefab{"Bullet_Test", [trail](Transform* parent) {
                      GameObject* go = Engine::current().world().CreateGameObject("Bullet_Test", parent);
                      go->SetActive(false);
                      auto* tween = go->AddComponent<Zarn_PositionTween>();
                      tween->playType = Zarn_PlayType::One;
                      tween->awakePlay = false;
                      tween->isLocal = false;
                      tween->lgnoreTimeScale = true;
                      tween->curve = AnimationCurve::Linear(0, 0, 1, 1);
                      auto* bullet = go->AddComponent<ShootingBullet>();
                      bullet->flyEffect = trail;
                      go->SetActive(true);
                      return go;
                  }};
}

inline Prefab TrailEffect() {
    return Prefab{"Trail", [](Transform* parent) { return Engine::current().world().CreateGameObject("Trail", parent); }};
}

// Stands in for the match's shooter where the scope asks for cameras and the shot's owner.
class CameraShooter final : public Component, public MatchShooter {
public:
    Handle<Camera> main, gun, redDot;
    bool aiControl = false;

    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }

    PlayerStatus status() const override { return PlayerStatus::Wait; }
    bool useClearWind() const override { return false; }
    void ResetPlayer() override {}
    void AIAim() override {}
    void SetOnlineStatus(std::string_view) override {}
    void ClearFired() override {}
    Camera* mainCamera() const override { return main.get(); }
    Camera* gunCamera() const override { return gun.get(); }
    Camera* redDotCamera() const override { return redDot.get(); }
    bool isAIControl() const override { return aiControl; }
};

}  // namespace vantor::test
