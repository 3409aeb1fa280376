#pragma once
// A level's target arrangement, on the root of its template. Standard: the designer's
// targets stay put or move on the designer's tweens, which freeze while a shot is in the
// air and resume when the shooter resets. SpawnTarget: targets keep dropping from above at
// random places and times, and those that reach the ground are reused (or destroyed).
#include <vector>

#include "framework/Zarn_TweenRuntime.h"
#include "match/FireData.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"

namespace vantor {

class MatchShooter;
class Transform;

class ShootingTargetSetting : public Component {
public:
    enum class TargetSettingType { Standard = 0, SpawnTarget = 1 };

    TargetSettingType type = TargetSettingType::Standard;
    std::vector<Prefab> spawnTarget;
    float moveTime = 18;
    bool isrepeatspan = true;
    std::vector<Handle<Zarn_TweenRuntime>> tweenRuntings;
    std::vector<Handle<GameObject>> hideTarget;
    float spawnTimeNote = 0;
    float spawnTimeInterval = 2;

    Transform* moveTran() const;

    // Spawns (or reuses) one falling target; nullptr when there is nothing to spawn from.
    GameObject* SpawnTarget();
    GameObject* GetNewSpawnTarget();
    void Stop();
    void Play();
    void OnPlayerFire(const FireData& fireData);
    void OnResetPlayer();
    void OnFinishing(GameObject* go);

    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Where spawned targets appear and fall to, and the gap between spawns (game-clock s).
    static constexpr float kSpawnHalfWidth = 3;
    static constexpr float kSpawnHalfDepth = 2;
    static constexpr float kSpawnHeight = 20;
    static constexpr float kFirstSpawnHeight = 12;
    static constexpr float kGroundHeight = -1;
    static constexpr float kMinSpawnInterval = 5;
    static constexpr float kMaxSpawnInterval = 8;

private:
    // A runtime Stop() froze while it was playing, and the reading of its own clock then:
    // Play() moves its timeline on by the time it stood still, so it resumes where it stopped.
    struct Frozen {
        Handle<Zarn_TweenRuntime> runtime;
        float stoppedAt;
    };
    float ClockOf(const Zarn_TweenRuntime& runtime) const;

    SubscriptionToken fireToken_ = 0;
    SubscriptionToken resetToken_ = 0;
    // The shooter subscribed to on the first frame; its liveness guards the raw link.
    Handle<Component> shooterOwner_;
    MatchShooter* shooter_ = nullptr;
    std::vector<Frozen> frozen_;
};

}  // namespace vantor
