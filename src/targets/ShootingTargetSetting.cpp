/*
 * Moves a level's targets: it freezes and resumes the tweens found under this object and, in
 * SpawnTarget mode, drops targets from above on a random timer. Start gathers the tweens and
 * subscribes to the current shooter, whose fire event leads to Stop and whose reset event leads to
 * Play. A spawned target comes from the pool or a template, falls on its own tween and ends in
 * OnFinishing. It has no parent and does not enter the list Stop works through, so a shot leaves
 * it falling.
 */
#include "targets/ShootingTargetSetting.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "framework/Zarn_PositionTween.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shooting/MatchShooter.h"

namespace vantor {

namespace {

// The fall tween is the one this component added last; a template may bring its own.
Zarn_PositionTween* FallTweenOf(GameObject* go) {
    auto tweens = go->GetComponents<Zarn_PositionTween>();
    return tweens.empty() ? nullptr : tweens.back();
}

}  // namespace

Transform* ShootingTargetSetting::moveTran() const {
    if (tweenRuntings.empty()) return nullptr;
    Zarn_TweenRuntime* first = tweenRuntings.front().get();
    return first ? first->transform() : nullptr;
}

float ShootingTargetSetting::ClockOf(const Zarn_TweenRuntime& runtime) const {
    const GameClock& clock = engine().time();
    return runtime.lgnoreTimeScale ? clock.time() : clock.unscaledTime();
}

void ShootingTargetSetting::Start() {
    tweenRuntings.clear();
    for (Zarn_TweenRuntime* runtime : gameObject()->GetComponentsInChildren<Zarn_TweenRuntime>())
        tweenRuntings.emplace_back(runtime);

    if (type == TargetSettingType::SpawnTarget) {
        // The first target starts lower so the range is not empty for its whole fall.
        if (GameObject* first = SpawnTarget()) {
            if (Zarn_PositionTween* fall = FallTweenOf(first)) {
                // SpawnTarget has already started the fall from 20, so the start is changed
                // afterwards and the target moved to it. The duration stays moveTime: by default
                // 13 units take the same 18 seconds as the usual 21.
                fall->fromVector.y = kFirstSpawnHeight;
                fall->SetCurrentValueToStart();
            }
        }
    }
    // A zero gap lets Update spawn as soon as the clock is past spawnTimeNote, so a second target
    // closely follows the first; only then is a random gap drawn.
    spawnTimeInterval = 0;

    if (MatchShooter* shooter = MatchShooter::current()) {
        const Handle<Object> self(this);
        fireToken_ = shooter->onFire.Subscribe(self, [this](const FireData& fireData) { OnPlayerFire(fireData); });
        resetToken_ = shooter->onResetPlayer.Subscribe(self, [this] { OnResetPlayer(); });
        shooter_ = shooter;
        shooterOwner_ = Handle<Component>(MatchShooter::owner());
    }
}

void ShootingTargetSetting::Update() {
    if (type != TargetSettingType::SpawnTarget) return;
    const float now = engine().time().time();
    if (now - spawnTimeNote > spawnTimeInterval) {
        spawnTimeNote = now;
        spawnTimeInterval = engine().random().Range(kMinSpawnInterval, kMaxSpawnInterval);
        SpawnTarget();
    }
}

void ShootingTargetSetting::OnDisable() {
    // The shooter may be destroyed before this component; the handle can tell, the raw pointer
    // cannot. Clearing both makes a second call do nothing.
    if (shooterOwner_ && shooter_) {
        shooter_->onFire.Unsubscribe(fireToken_);
        shooter_->onResetPlayer.Unsubscribe(resetToken_);
    }
    shooter_ = nullptr;
    shooterOwner_ = nullptr;
    fireToken_ = resetToken_ = 0;
}

GameObject* ShootingTargetSetting::SpawnTarget() {
    GameObject* go = GetNewSpawnTarget();
    if (!go) return nullptr;

    Random& random = engine().random();
    // x is spread around world 0 whatever this object's own x, while z is spread around its
    // position: at z 10 a target lands between 8 and 12.
    const float x = random.Range(-kSpawnHalfWidth, kSpawnHalfWidth);
    const float z0 = transform()->position().z;
    const float z = random.Range(z0 - kSpawnHalfDepth, z0 + kSpawnHalfDepth);
    const Vector3 top{x, kSpawnHeight, z};
    go->transform()->position(top);

    Zarn_PositionTween* fall = FallTweenOf(go);
    if (!fall) {
        // Only reachable if something stripped the tween off a pooled target.
        spdlog::error("ShootingTargetSetting '{}': spawned target '{}' has no fall tween", name(), go->name());
        return go;
    }
    // The path is set on each spawn because a pooled tween still holds its last one. Start and end
    // share x and z, so the target drops straight down.
    fall->isLocal = false;
    fall->fromVector = top;
    fall->toVector = {x, kGroundHeight, z};
    fall->animationTime = moveTime;
    fall->isPing = true;
    fall->Play();
    return go;
}

GameObject* ShootingTargetSetting::GetNewSpawnTarget() {
    // Pooled targets may have been destroyed by others (a scene tool, a test); skip those.
    while (!hideTarget.empty()) {
        // Each handle leaves the pool before it is checked, so dead ones are dropped for good.
        Handle<GameObject> pooled = hideTarget.back();
        hideTarget.pop_back();
        if (GameObject* go = pooled.get()) {
            go->SetActive(true);
            return go;
        }
    }
    if (spawnTarget.empty()) return nullptr;

    const int pick = engine().random().Range(0, static_cast<int>(spawnTarget.size()));
    GameObject* go = Instantiate(spawnTarget[static_cast<std::size_t>(pick)], nullptr);
    if (!go) return nullptr;

    // Configure the tween while the copy is inactive, so it wakes with the finished setup
    // and does not start a fall of its own.
    go->SetActive(false);
    // Added after the template's own components, which lets FallTweenOf find it as the last one.
    // It stays on the target through pooling, so this setup runs once per copy.
    auto* fall = go->AddComponent<Zarn_PositionTween>();
    fall->awakePlay = false;
    fall->isLocal = false;
    fall->animationTime = moveTime;
    // The target outlives nothing it points at: the arrangement is reached through a handle.
    fall->onFinishing = [self = Handle<ShootingTargetSetting>(this)](GameObject* landed) {
        if (ShootingTargetSetting* setting = self.get()) setting->OnFinishing(landed);
    };
    go->SetActive(true);
    return go;
}

void ShootingTargetSetting::OnFinishing(GameObject* go) {
    if (!go) return;
    if (isrepeatspan) {
        go->SetActive(false);
        // A target listed twice would be handed out twice, and the second spawn would pull it out
        // of a running fall.
        if (std::none_of(hideTarget.begin(), hideTarget.end(),
                         [&](const Handle<GameObject>& h) { return h.identity() == go; }))
            hideTarget.emplace_back(go);
    } else {
        engine().world().Destroy(go);
    }
}

void ShootingTargetSetting::Stop() {
    for (const Handle<Zarn_TweenRuntime>& handle : tweenRuntings) {
        Zarn_TweenRuntime* runtime = handle.get();
        if (!runtime) continue;
        const bool alreadyFrozen = std::any_of(frozen_.begin(), frozen_.end(),
                                               [&](const Frozen& f) { return f.runtime.identity() == runtime; });
        // Only a running tween gets a reading, and a second shot before the reset adds none, so
        // the first stop time stands.
        if (!alreadyFrozen && runtime->enabled() && runtime->isPlaying())
            frozen_.push_back({handle, ClockOf(*runtime)});
        runtime->enabled(false);
    }
}

void ShootingTargetSetting::Play() {
    for (const Handle<Zarn_TweenRuntime>& handle : tweenRuntings) {
        Zarn_TweenRuntime* runtime = handle.get();
        if (!runtime) continue;
        auto frozen = std::find_if(frozen_.begin(), frozen_.end(),
                                   [&](const Frozen& f) { return f.runtime.identity() == runtime; });
        // A tween begun at 10, stopped at 14 and resumed at 20 has its note moved to 16, so 4
        // seconds have still passed. Both readings must come from the same clock, hence ClockOf in
        // Stop and here.
        if (frozen != frozen_.end()) runtime->playTimeNote += ClockOf(*runtime) - frozen->stoppedAt;
        runtime->enabled(true);
    }
    frozen_.clear();
}

void ShootingTargetSetting::OnPlayerFire(const FireData& /*fireData*/) { Stop(); }

void ShootingTargetSetting::OnResetPlayer() { Play(); }

}  // namespace vantor
