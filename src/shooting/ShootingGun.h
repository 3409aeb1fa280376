#pragma once
// A rifle (an arsenal item): where its muzzle and scope mount are, the bullet type it fires
// and its sounds. Its object and everything under it draw on the gun layer (8), which only
// the gun camera sees. Thread: main thread only.
#include <cstdint>

#include "framework/Zarn_AudioSetting.h"
#include "match/FireData.h"
#include "platform/core/Handle.h"
#include "shooting/ShootingItem.h"
#include "shooting/ShootingPropertyValue.h"

namespace vantor {

class ShootingBullet;
class Transform;

inline constexpr int kGunLayer = 8;

// Puts `root` and all its descendants on `layer`.
void SetLayerRecursively(GameObject* root, int layer);

class ShootingGun : public ShootingItem {
public:
    Handle<Transform> firePosition;    // the muzzle
    Handle<Transform> redDotPosition;  // the scope mount
    // The bullet item to fire: an asset object carrying a ShootingBullet (AssetLibrary).
    Handle<GameObject> bullet;
    ShootingPropertyValue power;
    Zarn_AudioSetting loadBulletAudio;
    Zarn_AudioSetting toAimAudio;
    Zarn_AudioSetting fireAudio;
    Handle<Transform> hand;
    // Where the shooter's hands hold the rifle: the arms' inverse-kinematics goals.
    Handle<Transform> leftHandGrip;
    Handle<Transform> rightHandGrip;

    // Puts the rifle on the gun layer, and again whenever something is mounted under it.
    void Awake() override;
    void LateUpdate() override;

    // A copy of the bullet item at fireData.firePosition, facing the solution's first point,
    // flying it; nullptr for no solution or no bullet item.
    ShootingBullet* Fire(const FireData* fireData);
    void FireSound();
    void HideHand();
    void ShowHand();

private:
    std::uint64_t layeredVersion_ = 0;  // the world's structure when the layer was last set
};

}  // namespace vantor
