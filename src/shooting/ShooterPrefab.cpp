/*
 * Builds the shooter's object tree: a root holding the controller and the breathing loop, with a
 * "Gun" child and three cameras beneath it. Make only wraps Build in a Prefab, so each
 * instantiation runs Build afresh under the given parent. The camera tweens are set up here but
 * left disabled; ShootingPlayerController enables and plays them during a shot. Camera handles and
 * audio are filled in while the root is inactive, because the controller's Start already uses
 * them.
 */
#include "shooting/ShooterPrefab.h"

#include "framework/Zarn_TweenRuntime.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "shooting/CameraShake.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"

namespace vantor {

namespace {

// A one-shot timeline on the game clock with one track on `target`; it waits to be played.
Zarn_TweenRuntime* AddRuntime(GameObject* go, Zarn_TweenType type, Transform* target) {
    auto* runtime = go->AddComponent<Zarn_TweenRuntime>();
    runtime->playType = Zarn_PlayType::One;
    runtime->awakePlay = false;
    runtime->lgnoreTimeScale = true;  // the game clock: the zoom stretches in slow motion
    runtime->animationTime = ShootingPlayerController::kRaiseSeconds;
    Zarn_Tween track;
    track._tweenType = type;
    track._tweenObject = target;
    track._curve = AnimationCurve::Linear(0, 0, 1, 1);
    runtime->tweens.push_back(track);
    runtime->enabled(false);
    return runtime;
}

// The 45 is also the start value of the field-of-view tweens in Build. Change them together, or
// the gun camera's picture jumps when its zoom starts.
Camera* AddCamera(Transform* parent, const char* name) {
    GameObject* go = Engine::current().world().CreateGameObject(name, parent);
    go->transform()->localPosition({0, 0, 0});
    auto* cam = go->AddComponent<Camera>();
    cam->fieldOfView(45);
    return cam;
}

GameObject* Build(Transform* parent) {
    Engine& engine = Engine::current();
    GameObject* root = engine.world().CreateGameObject("ShootingPlayerController", parent);
    // Components wake once the tree is complete and configured.
    root->SetActive(false);
    // ShootingBullet::OnEnable finds the shooter through this tag.
    root->tag("playercontroller");

    GameObject* gun = engine.world().CreateGameObject("Gun", root->transform());
    gun->layer(kGunLayer);

    Camera* main = AddCamera(root->transform(), "MainCamera");
    main->nearClipPlane(0.05f);
    main->farClipPlane(600);
    // 1 << 8 is 256, so this mask clears bit 8 alone; the gun camera takes just that bit, and the
    // rifle is never drawn by both.
    main->cullingMask(~(1 << kGunLayer));
    main->depth(0);
    Zarn_TweenRuntime* zoom = AddRuntime(main->gameObject(), Zarn_TweenType::FieldOfViewTween, main->transform());
    // Starting values only: RaiseAndZoom and ZoomOnHit set both ends again before they play this
    // tween.
    zoom->SetFirstTweenValue(45.0f, 14.0f);
    main->gameObject()->AddComponent<CameraShake>();

    Camera* gunCam = AddCamera(root->transform(), "GunCamera");
    gunCam->nearClipPlane(0.01f);
    gunCam->farClipPlane(5);
    gunCam->cullingMask(1 << kGunLayer);
    // Clearing depth alone keeps the main camera's picture as the background and stops range
    // geometry from hiding the rifle.
    gunCam->clearFlags = CameraClearFlags::Depth;
    gunCam->depth(1);
    Zarn_TweenRuntime* gunZoom = AddRuntime(gunCam->gameObject(), Zarn_TweenType::FieldOfViewTween, gunCam->transform());
    gunZoom->SetFirstTweenValue(45.0f, ShooterPrefab::kGunCameraAimField);

    Camera* redDot = AddCamera(root->transform(), "RedDotCamera");
    redDot->nearClipPlane(0.3f);
    redDot->farClipPlane(600);
    redDot->cullingMask(~(1 << kGunLayer));
    redDot->depth(-1);
    redDot->transform()->localEulerAngles(ShooterPrefab::kRedDotRestAngle);
    Zarn_TweenRuntime* settle = AddRuntime(redDot->gameObject(), Zarn_TweenType::RotateTween, redDot->transform());
    // ResetPlayer reads this track's start value to turn the camera back, so it must stay the rest
    // angle.
    settle->SetFirstTweenValue(ShooterPrefab::kRedDotRestAngle, Vector3{0, 0, 0});

    auto* breathe = root->AddComponent<AudioSource>();
    breathe->clip(engine.resources().Load<AudioClip>("Sound/breath"));
    breathe->loop(true);
    breathe->playOnAwake(false);

    auto* shooter = root->AddComponent<ShootingPlayerController>();
    shooter->m_mainCamera = main;
    shooter->m_gunCamera = gunCam;
    shooter->m_redDotCamera = redDot;
    shooter->breatheAudio = breathe;
    shooter->m_status = PlayerStatus::Load;

    root->SetActive(true);
    return root;
}

}  // namespace

Prefab ShooterPrefab::Make() { return Prefab{"ShootingPlayerController", Build}; }

}  // namespace vantor
