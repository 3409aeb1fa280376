#include "shooting/ShootingBullet.h"

#include <spdlog/spdlog.h>

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_PositionTween.h"
#include "match/GameController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "targets/ShootingTarget.h"

namespace vantor {

void ShootingBullet::Start() {
    if (!tween) tween = GetComponent<Zarn_PositionTween>();
}

void ShootingBullet::OnEnable() { player = gameObject()->world().FindWithTag("playercontroller"); }

void ShootingBullet::Fire(const FireData& fireData) {
    hitID = 0;
    // The rifle fires the copy in the frame it was made, before its Start.
    if (!tween) tween = GetComponent<Zarn_PositionTween>();
    if (tween && !listening_) {
        tween->m_onFinish.Subscribe(Handle<Object>(this), [this] { OnFinishing(); });
        listening_ = true;
    }
    currentFireData = fireData;

    if (currentFireData.targetPositions.empty()) {
        // Nothing to fly to: the shot still has to be booked, or the round would wait for
        // it forever. With no point there is no hit either, so it counts as a miss.
        spdlog::warn("bullet '{}': a solution without points; booked as a miss", name());
        currentFireData.ring = 0;
        currentFireData.targets.clear();
        hitID = 1;
        EndFlight();
        return;
    }
    if (!tween) {
        // Without its tween the copy cannot move; jump through the legs instead so the
        // targets still register and the shot is still booked.
        spdlog::warn("bullet '{}': no position tween; the shot is resolved without a flight", name());
    }
    OnFinishing();
    if (_isHit) return;  // every leg was empty: the flight is already over

    if (flyEffect) Instantiate(flyEffect, transform());
    Zarn_AudioManager::inter()->Play(flyAudio);
}

void ShootingBullet::OnFinishing() {
    // A leg of no length (or no tween to fly it) ends as soon as it starts; the next one
    // starts in the same call, so the targets still register in flight order.
    do {
        legEnded_ = false;
        Step();
    } while (legEnded_ && !_isHit);
}

void ShootingBullet::Step() {
    const std::size_t n = static_cast<std::size_t>(hitID);
    const std::vector<Vector3>& points = currentFireData.targetPositions;
    const std::vector<Handle<ShootingTarget>>& targets = currentFireData.targets;

    if (n == 0) {
        BulletMove(currentFireData.firePosition, topos ? topos->position() : points[0]);
    } else if (n < targets.size() && n < points.size()) {
        // A piercing shot: the target just reached lets the bullet through to the next one.
        const Vector3 from = points[n - 1];
        BulletMove(from, topos ? topos->position() : points[n]);
        ShowBulletHoles(targets[n - 1], from);
    } else {
        EndFlight();
    }
    topos = nullptr;
    hitID = static_cast<int>(n) + 1;
}

void ShootingBullet::EndFlight() {
    const std::size_t n = static_cast<std::size_t>(hitID);
    const std::vector<Handle<ShootingTarget>>& targets = currentFireData.targets;
    if (n >= 1 && n - 1 < targets.size() && n - 1 < currentFireData.targetPositions.size())
        ShowBulletHoles(targets[n - 1], currentFireData.targetPositions[n - 1]);

    Handle<GameController> controller = GameController::instance();
    // Online battles book the miss in the shot record; it must be there before the shot is.
    if (currentFireData.ring <= 0 && controller) controller->OnAddRoundData("-1", false);
    if (controller) controller->Fired(currentFireData);

    _isHit = true;
    gameObject()->SetActive(false);
    gameObject()->world().Destroy(gameObject(), kRemoveDelay);
}

void ShootingBullet::BulletMove(Vector3 fromPos, Vector3 toPos) {
    spdlog::debug("Bullet To Position: {},{},{}", toPos.x, toPos.y, toPos.z);
    const float length = glm::distance(fromPos, toPos);
    Zarn_PositionTween* t = tween.get();
    if (!t) {
        transform()->position(toPos);
        legEnded_ = true;
        return;
    }
    t->fromVector = fromPos;
    t->toVector = toPos;
    t->animationTime = length / kSpeed;
    t->Play();
    if (!(length > 0)) legEnded_ = true;
}

void ShootingBullet::ShowBulletHoles(const Handle<ShootingTarget>& thisTarget, Vector3 hitPosition) {
    if (ShootingTarget* target = thisTarget.get()) target->BulletHit(hitPosition, true);
}

}  // namespace vantor
