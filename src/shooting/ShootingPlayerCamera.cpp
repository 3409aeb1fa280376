// The shooter's view: looking around by drag, the chase camera behind the bullet, and the
// zoom onto the hit with its shake.
#include <algorithm>
#include <cmath>

#include "framework/Zarn_TweenRuntime.h"
#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shooting/CameraShake.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"
#include "targets/GameLevel.h"

namespace vantor {

// changeValue sums the drag while the button is held, and the angles advance by that sum each
// frame. It therefore works as a turning speed: a finger held still after a drag keeps turning the
// view until release. A press that begins over the UI never starts a drag.
void ShootingPlayerController::RotateView() {
    if (m_isAIControl) return;
    const PointerInput& input = engine().input();
    if (input.GetMouseButtonDown() && !PointerOverUI()) {
        inputMousePosition = input.mousePosition();
        changeValue = {0, 0, 0};
        isRotateView = true;
    }
    if (input.GetMouseButton() && isRotateView) {
        const int width = engine().screen().width;
        // Measures the drag as if the screen were kDragScreenWidth wide, so the same share of the
        // width counts the same on every display; a width of 0 falls back to a factor of 1.
        const float k = width > 0 ? kDragScreenWidth / static_cast<float>(width) : 1;
        const Vector2 moved = (input.mousePosition() - inputMousePosition) * k * kDragScale;
        changeValue += Vector3(moved.x, moved.y, 0);
        inputMousePosition = input.mousePosition();
        const float dt = engine().time().deltaTime();
        // The stored angles are clamped, not just the transform, so a drag past a limit builds up
        // no hidden angle to undo on the way back.
        rotateViewX = std::clamp(rotateViewX + changeValue.x * dt * kViewTurnRate, -kMaxYaw, kMaxYaw);
        rotateViewY = std::clamp(rotateViewY - changeValue.y * dt * kViewTurnRate, kMinPitch, kMaxPitch);
        transform()->localEulerAngles({rotateViewY, rotateViewX, 0});
    }
    if (input.GetMouseButtonUp()) {
        changeValue = {0, 0, 0};
        inputMousePosition = {0, 0};
        isRotateView = false;
    }
}

void ShootingPlayerController::PlaceChaseCamera() {
    Camera* cam = mainCamera();
    ShootingGun* gun = gunController();
    if (!cam || !gun || !gun->firePosition) return;
    const Vector3 muzzle = gun->firePosition->position();
    bool bulletsLeft = true;
    if (Handle<GameController> gc = GameController::instance(); gc && gc->gamingData() && gc->gamingData()->gameLevel) {
        const GamingData& match = *gc->gamingData();
        // A timed game has no last bullet. Otherwise a limit of 5 with a fireCount of 5 leaves 0
        // and picks the spot ahead of the muzzle; without match data the usual spot behind it is
        // used.
        bulletsLeft = match.gameLevel->gameMode() == ShootingGameMode::TimeGame ||
                      match.gameLevel->bulletLimit() - match.fireCount > 0;
    }
    // The last bullet is watched from ahead of the muzzle, looking back at it.
    Vector3 spot = muzzle + (bulletsLeft ? Vector3(-0.3f, 0.3f, -0.4f) : Vector3(-0.6f, 0.6f, 1));
    if (std::abs(spot.x) > kSideBound) spot = campos;
    cam->transform()->position(spot);
}

void ShootingPlayerController::FollowBullet() {
    Camera* cam = mainCamera();
    ShootingBullet* bullet = currentFireBullet.get();
    if (!cam || !bullet) return;
    Transform* view = cam->transform();
    GameClock& clock = engine().time();
    const Vector3 b = bullet->transform()->position();
    view->LookAt(b);
    const float step = kChaseSpeed * clock.deltaTime();
    // Until the bullet passes the camera in z, the camera slides along world +z. After that it
    // moves along its own view direction, which LookAt has just pointed at the bullet.
    const bool behind = b.z < view->position().z;
    if (behind) view->Translate({0, 0, step}, Space::World);
    Vector3 p = view->position();
    p.y = std::clamp(p.y, 1.0f, 100.0f);
    if (b.y < 0 || std::abs(b.x) > kSideBound) {
        // Below the ground or too far aside, the camera returns to its place from Start. The flag
        // stays set until ShowHit clears it, and makes ZoomOnHit skip the zoom.
        isBulletUnderSurface = true;
        p = campos;
    }
    view->position(p);
    if (!behind) view->Translate({0, 0, step}, Space::Self);
    // Eases the slow motion set on entering BulletFly back to normal speed, capped at 1. Update
    // returns early at a scale of 0, so this cannot undo a pause.
    clock.timeScale(std::min(clock.timeScale() + kSlowMotionRecovery * clock.deltaTime(), 1.0f));
}

void ShootingPlayerController::ZoomOnHit() {
    Camera* cam = mainCamera();
    float zoomSeconds = 0;
    if (cam && !fireData.targetPositions.empty()) {
        const float d = glm::distance(cam->transform()->position(), fireData.targetPositions.back());
        // 255 / d divides by nothing at the camera and widens past the normal view up close.
        const float field = d > 0 ? std::clamp(kHitZoomFactor / d, 1.0f, standardField) : standardField;
        // The time grows with the degrees to narrow. If the view is already as narrow as the
        // target, this is 0 and the field is set directly below.
        zoomSeconds = std::max(0.0f, (cam->fieldOfView() - field) / kHitZoomRate);
        if (!isBulletUnderSurface) {
            Zarn_TweenRuntime* zoom = cam->gameObject()->GetComponent<Zarn_TweenRuntime>();
            if (zoom && zoomSeconds > 0) {
                // The aiming zoom shares this runtime and sets its own time before playing, so
                // this change does not leak into the next shot.
                zoom->animationTime = zoomSeconds;
                zoom->SetFirstTweenValue(cam->fieldOfView(), field);
                zoom->enabled(true);
                zoom->Play();
            } else {
                cam->fieldOfView(field);
            }
        }
    }
    // Runs even without a camera or a hit point: Update does nothing in ShowHitPos, so this
    // routine is what moves the round on.
    StartCoroutine(ShowHit(zoomSeconds + kHitShowSeconds));
}

Routine ShootingPlayerController::ShowHit(float wait) {
    if (Camera* cam = mainCamera())
        if (auto* shake = cam->gameObject()->GetComponent<CameraShake>()) shake->ToShake();
    co_await WaitForSeconds{wait};
    isBulletUnderSurface = false;
    // The next Update handles LoadBullet by resetting the shooter and asking for the next round.
    SetStatus(PlayerStatus::LoadBullet);
    missshot = false;
}

}  // namespace vantor
