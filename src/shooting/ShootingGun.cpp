/*
 * Keeps the rifle's whole tree on the gun layer and turns its bullet item into a flying shot.
 * Awake sets the layer, and LateUpdate sets it again after the world's structure has changed. Fire
 * clones the bullet item, places and turns the copy, launches it and then plays the shot sound.
 */
#include "shooting/ShootingGun.h"

#include <spdlog/spdlog.h>

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "shooting/ShootingBullet.h"

namespace vantor {

void ShootingGun::Awake() {
    SetLayerRecursively(gameObject(), kGunLayer);
    layeredVersion_ = gameObject()->world().structureVersion();
}

void ShootingGun::LateUpdate() {
    // The scope is mounted (and models may be added) after the rifle woke: whatever now
    // hangs under it must draw in the gun camera's pass too.
    const std::uint64_t version = gameObject()->world().structureVersion();
    // An unchanged version means there is nothing new to mark, so the tree is not walked every
    // frame.
    if (version == layeredVersion_) return;
    layeredVersion_ = version;
    SetLayerRecursively(gameObject(), kGunLayer);
}

ShootingBullet* ShootingGun::Fire(const FireData* fireData) {
    if (!fireData) return nullptr;
    GameObject* asset = bullet.get();
    if (!asset) {
        spdlog::warn("gun '{}': no bullet item to fire", name());
        return nullptr;
    }
    GameObject* copy = engine().assets().Instantiate(asset);
    if (!copy) return nullptr;
    auto* shot = copy->GetComponent<ShootingBullet>();
    if (!shot) {
        spdlog::warn("gun '{}': bullet item '{}' has no bullet", name(), asset->name());
        copy->SetActive(false);
        copy->world().Destroy(copy);
        return nullptr;
    }
    Transform* t = copy->transform();
    t->position(fireData->firePosition);
    // Without points there is nothing to face; the bullet's own Fire then books a miss.
    if (!fireData->targetPositions.empty()) t->LookAt(fireData->targetPositions.front());
    // This call can end the whole shot (no points, or no tween), so the returned bullet may
    // already read as hit.
    shot->Fire(*fireData);
    FireSound();
    return shot;
}

void ShootingGun::FireSound() { Zarn_AudioManager::inter()->Play(fireAudio); }

void ShootingGun::HideHand() {
    if (hand) hand->gameObject()->SetActive(false);
}

void ShootingGun::ShowHand() {
    if (hand) hand->gameObject()->SetActive(true);
}

}  // namespace vantor
