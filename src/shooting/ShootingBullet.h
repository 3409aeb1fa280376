#pragma once
// A bullet type (an arsenal item) and the visible projectile of one shot. The rifle makes a
// copy at the fire position and calls Fire; the copy flies the fire solution leg by leg on
// the position tween of its own object at 70 units per second of the tween's clock, makes
// each target it reaches register the hit, reports the shot to the game controller after the
// last leg, reads as hit and removes itself a second later. The flight only shows a shot
// already decided: points, targets and score come from the solution.
// Thread: main thread only.
#include "framework/Zarn_AudioSetting.h"
#include "match/FireData.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"
#include "shooting/ShootingItem.h"
#include "shooting/ShootingPropertyValue.h"

namespace vantor {

class ShootingTarget;
class Transform;
class Zarn_PositionTween;

class ShootingBullet : public ShootingItem {
public:
    static constexpr float kSpeed = 70;  // units per second of the tween's clock
    // How long the bullet object lingers, hidden, after the shot ended.
    static constexpr float kRemoveDelay = 1;

    Handle<Zarn_PositionTween> tween;
    FireData currentFireData;
    Handle<Transform> topos;  // overrides the next leg's end; cleared after every leg
    bool _isHit = false;
    ShootingPropertyValue windResistance;  // value: percent, 0 full drift .. 100 none
    Zarn_AudioSetting hitAudio;
    Zarn_AudioSetting flyAudio;
    Handle<GameObject> player;  // the object tagged "playercontroller", found when enabled
    Prefab flyEffect;           // the trail, made a child of the bullet at fire time
    int hitID = 0;

    bool isHit() const { return _isHit; }

    void Start() override;
    void OnEnable() override;

    // Starts flying `fireData`. Called right after the rifle placed the copy. A solution
    // without points cannot be flown: it is booked as a miss at once.
    void Fire(const FireData& fireData);

private:
    // The tween's finish listener: ends the leg just flown and starts the next.
    void OnFinishing();
    void Step();
    // After the last leg: the last target registers, the shot is booked, the copy goes.
    void EndFlight();
    void BulletMove(Vector3 fromPos, Vector3 toPos);
    void ShowBulletHoles(const Handle<ShootingTarget>& thisTarget, Vector3 hitPosition);
    bool listening_ = false;
    bool legEnded_ = false;  // the leg just started is already over (no length, no tween)
};

}  // namespace vantor
