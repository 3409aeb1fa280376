/*
 * Runs one shot after another as a state machine. Update polls the input and the clock for the
 * current status, SetStatus carries out the entry actions of the new one, and two coroutines
 * bridge the timed parts: RaiseAndZoom leads to Aim, ShowHit to LoadBullet. A shot goes Wait,
 * ToAim, Aim, Fire, BulletFly, ShowHitPos, LoadBullet and back to Wait. Start must first build the
 * rifle, scope and arms that these steps use. In an online battle, shots under AI control are
 * moved on by SetOnlineStatus instead of being flown here.
 */
#include "shooting/ShootingPlayerController.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_TweenRuntime.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "shooting/GunToAimTween.h"
#include "shooting/ShooterArms.h"
#include "shooting/ShooterHud.h"
#include "shooting/ShooterPrefab.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingRedDot.h"
#include "targets/GameLevel.h"

namespace vantor {

namespace {

Zarn_TweenRuntime* RuntimeOn(const Component* c) {
    return c ? c->gameObject()->GetComponent<Zarn_TweenRuntime>() : nullptr;
}

void PlayRuntime(Zarn_TweenRuntime* runtime) {
    if (!runtime) return;
    runtime->enabled(true);
    runtime->Play();
}

// Disabling leaves the animated value where it stands, so ResetPlayer stops a runtime first and
// then writes the rest value itself.
void StopRuntime(Zarn_TweenRuntime* runtime) {
    if (runtime) runtime->enabled(false);
}

bool SoundOn() { return !Zarn_AudioManager::soundOff(); }

}  // namespace

ShootingGun* ShootingPlayerController::gunController() const { return m_gunController.get(); }
ShootingRedDot* ShootingPlayerController::redDot() const { return m_redDot.get(); }
Camera* ShootingPlayerController::mainCamera() const { return m_mainCamera.get(); }
Camera* ShootingPlayerController::gunCamera() const { return m_gunCamera.get(); }
Camera* ShootingPlayerController::redDotCamera() const { return m_redDotCamera.get(); }

// The share of aiming time left: with an aimTime of 8 and 2 seconds gone, 1 - 2 / 8 = 0.75. It is
// meaningful in Aim, since aimStartTime is taken as that status begins.
float ShootingPlayerController::getAimValue() const {
    if (!(aimTime > 0)) return 0;
    return 1 - (engine().time().time() - aimStartTime) / aimTime;
}

bool ShootingPlayerController::IsOnlineBattle() const {
    Handle<GameController> gc = GameController::instance();
    return gc && gc->gameMode() == ShootingGameMode::OnlineBattle;
}

void ShootingPlayerController::Awake() {
    SetInstance(this);
    MatchShooter::Register(this, this);
}

void ShootingPlayerController::OnDestroy() { MatchShooter::Unregister(this); }

void ShootingPlayerController::Start() {
    // Remembered as the fallback spot for the chase camera when the bullet or the chosen spot lies
    // too far aside.
    if (Camera* cam = mainCamera()) campos = cam->transform()->position();
    if (Transform* gun = transform()->Find("Gun")) gunRoot = gun;
    // The player's selections, where set, replace the templates configured on the component.
    if (GameController::selectedGun) gunTemplate = GameController::selectedGun;
    if (GameController::selectedRedDot) redDotTemplate = GameController::selectedRedDot;
    if (GameController::selectedBullet) bulletTemplate = GameController::selectedBullet;

    AssetLibrary& assets = engine().assets();
    if (gunTemplate && gunRoot) {
        if (GameObject* gun = assets.Instantiate(gunTemplate.get(), gunRoot.get())) {
            gun->transform()->localPosition({0, 0, 0});
            // The quaternion is given w first, so this is no rotation.
            gun->transform()->localRotation(Quaternion{1, 0, 0, 0});
            m_gunController = gun->GetComponent<ShootingGun>();
            // The rifle rests at the hip until it is raised; a model without its own rest
            // pose takes the shooter's.
            if (!gun->GetComponent<GunToAimTween>()) {
                auto* raise = gun->AddComponent<GunToAimTween>();
                raise->m_startPosition = ShooterPrefab::kRifleRestPosition;
                raise->m_startAngle = ShooterPrefab::kRifleRestAngle;
            }
        }
    }
    if (ShootingGun* gun = gunController()) {
        // A rifle without a scope mount carries the scope at its own origin. Either way the scope
        // hangs under the rifle and moves with it.
        Transform* mount = gun->redDotPosition ? gun->redDotPosition.get() : gun->transform();
        if (redDotTemplate) {
            if (GameObject* scope = assets.Instantiate(redDotTemplate.get(), mount)) {
                scope->transform()->localPosition({0, 0, 0});
                scope->transform()->localRotation(Quaternion{1, 0, 0, 0});
                m_redDot = scope->GetComponent<ShootingRedDot>();
                SetLayerRecursively(scope, kGunLayer);
            }
        }
        // This is the template, not a live bullet: the rifle clones it for each shot. If it is
        // empty, the rifle fires nothing and the BulletFly step books the shot instead.
        gun->bullet = bulletTemplate;
        // The arms hang from the gun camera and hold the rifle wherever it goes.
        if (Camera* view = gunCamera(); view && (gun->leftHandGrip || gun->rightHandGrip))
            arms_ = ShooterArms::Build(view->transform(), gun->leftHandGrip.get(), gun->rightHandGrip.get());
    } else {
        spdlog::error("shooter: no rifle to hold; shots cannot be fired");
    }
    // Comes last because it puts the rifle, arms and scope mask at rest, so they must exist by
    // now.
    ResetPlayer();
}

// The status is stored before its entry actions run, and the event is raised after them, so
// listeners see the actions already done.
void ShootingPlayerController::SetStatus(PlayerStatus setStatus) {
    m_status = setStatus;
    switch (setStatus) {
        case PlayerStatus::Wait:
            FindBottle();
            // The reset stops coroutines, so entering Wait also cancels a raise that is still
            // under way.
            ResetPlayer();
            break;
        case PlayerStatus::ToAim:
            if (!m_isAIControl && SoundOn() && breatheAudio) breatheAudio->Play();
            break;
        case PlayerStatus::Fire:
            if (SoundOn() && breatheAudio) breatheAudio->Stop();
            // While this is set, OnlineGateRefuses turns down further presses.
            fired = true;
            break;
        case PlayerStatus::BulletFly:
            // Hides everything under "Gun" for the flight; ResetPlayer shows it again.
            if (gunRoot) gunRoot->gameObject()->SetActive(false);
            engine().time().timeScale(kSlowMotion);
            PlaceChaseCamera();
            if (Camera* cam = mainCamera()) cam->fieldOfView(standardField);
            break;
        case PlayerStatus::ShowHitPos:
            ZoomOnHit();
            break;
        default:
            break;
    }
    onPlayerStatusChange.Raise(setStatus);
}

void ShootingPlayerController::ResetPlayer() {
    // Must come first: a RaiseAndZoom or ShowHit still waiting would later push the reset shooter
    // into Aim or LoadBullet.
    StopAllCoroutines();
    engine().time().timeScale(1);
    if (Camera* cam = mainCamera()) {
        StopRuntime(RuntimeOn(cam));
        cam->fieldOfView(standardField);
        // The chase moved this camera in world space; a zero local pose brings it back to the
        // shooter.
        cam->transform()->localPosition({0, 0, 0});
        cam->transform()->localRotation(Quaternion{1, 0, 0, 0});
    }
    if (gunRoot) gunRoot->gameObject()->SetActive(true);
    if (arms_) arms_->SetActive(true);
    if (Camera* cam = gunCamera()) {
        StopRuntime(RuntimeOn(cam));
        cam->fieldOfView(standardField);
    }
    if (Camera* cam = redDotCamera()) {
        Zarn_TweenRuntime* runtime = RuntimeOn(cam);
        StopRuntime(runtime);
        if (runtime && runtime->firstTween()) cam->transform()->localEulerAngles(runtime->firstTween()->fromVector());
    }
    if (ShootingGun* gun = gunController()) {
        // Returns the rifle to the "Gun" object before ResetPoses, so its rest pose is again
        // measured from there; false keeps the local pose instead of the world one.
        if (gunRoot) gun->transform()->SetParent(gunRoot.get(), false);
        if (auto* raise = gun->gameObject()->GetComponent<GunToAimTween>()) raise->ResetPoses();
    }
    if (ShootingRedDot* scope = redDot(); scope && scope->lensMast) {
        if (Zarn_TweenRuntime* mask = RuntimeOn(scope->lensMast.get())) {
            mask->enabled(false);
            // Timeline 0 shows the mask closed, hiding the scope picture until the next raise.
            mask->PlayAtTime(0);
        }
    }
    if (SoundOn() && breatheAudio) breatheAudio->Stop();
    m_isAIControl = false;
    isRotateView = false;
    // Written directly because SetStatus(Wait) calls this method, and going through it again would
    // recurse. Listeners here get onResetPlayer rather than a status event.
    m_status = PlayerStatus::Wait;
    onResetPlayer.Raise();
}

void ShootingPlayerController::Aim() {
    if (m_isAIControl) return;
    // Set before the raise starts, so a release during the raise is seen by Update's ToAim case
    // and cancels it.
    SetStatus(PlayerStatus::ToAim);
    StartCoroutine(RaiseAndZoom(false));
}

void ShootingPlayerController::AIAim() {
    // Drawn anew for each aim, and counted from the moment Aim begins. No ToAim is set on this
    // path; the status stays as it was until RaiseAndZoom finishes.
    aiAimTime = engine().random().Range(2.0f, 7.0f);
    StartCoroutine(RaiseAndZoom(true));
    isRotateView = false;
}

// Moves a shot under AI control along from the other device's messages. "FIRE" and "LOADBULLET"
// are understood and other words are ignored; no flight is played between the two.
void ShootingPlayerController::SetOnlineStatus(std::string_view status) {
    // A relayed status that reaches a scene whose match is over (or is not this shooter's)
    // would replay a shot there.
    const Handle<GameController> gc = GameController::instance();
    if (!gc || !gc->gamingData() || GameController::IsFinal(gc->gameStatus) || gc->shooter() != this) return;
    if (status == "FIRE")
        SetStatus(PlayerStatus::Fire);
    else if (status == "LOADBULLET")
        SetStatus(PlayerStatus::LoadBullet);
}

// Raises the rifle and ends in Aim. The player's path takes kRaiseSeconds twice, first for the
// raise and then for the zoom. The AI path waits kAIRaiseDelay, then raises once, and leaves the
// main camera, arms and lens mask alone.
Routine ShootingPlayerController::RaiseAndZoom(bool selfAimed) {
    m_isAIControl = selfAimed;
    PlayRuntime(RuntimeOn(redDotCamera()));
    ShootingGun* gun = gunController();
    GunToAimTween* raise = gun ? gun->gameObject()->GetComponent<GunToAimTween>() : nullptr;
    ShootingRedDot* scope = redDot();
    Transform* lens = scope && scope->lens ? scope->lens->transform() : nullptr;
    if (!selfAimed) {
        if (raise) raise->Play(kRaiseSeconds, gunCamera(), lens, false);
        if (scope && scope->lensMast) PlayRuntime(RuntimeOn(scope->lensMast.get()));
        if (gun) Zarn_AudioManager::inter()->Play(gun->loadBulletAudio);
        co_await WaitForSeconds{kRaiseSeconds};
        // With the eye on the scope the hands would fill the view; the scope picture takes it.
        if (arms_) arms_->SetActive(false);

        const float z = scope ? scope->zoom.value : 0;
        // A zoom value of 100 gives maxZoom, and 0 or no scope gives standardField. If those
        // fields were 15 and 45, a value of 50 would give 15 + 30 * 0.5 = 30. The booster flag
        // skips the scope's value and goes straight to maxZoom.
        const float field = m_useMaxZoom ? maxZoom : maxZoom + (standardField - maxZoom) * (1 - z / 100);
        if (Zarn_TweenRuntime* zoom = RuntimeOn(mainCamera())) {
            zoom->animationTime = kRaiseSeconds;
            zoom->SetFirstTweenValue(standardField, field);
            PlayRuntime(zoom);
        } else if (Camera* cam = mainCamera()) {
            cam->fieldOfView(field);
        }
        PlayRuntime(RuntimeOn(gunCamera()));
        co_await WaitForSeconds{kRaiseSeconds};
    } else {
        co_await WaitForSeconds{kAIRaiseDelay};
        if (raise) raise->Play(kRaiseSeconds, gunCamera(), lens, true);
        if (gun) Zarn_AudioManager::inter()->Play(gun->loadBulletAudio);
        co_await WaitForSeconds{kRaiseSeconds};
    }
    SetStatus(PlayerStatus::Aim);
    // The aiming clock starts only now, so the raise does not use up any of aimTime.
    aimStartTime = engine().time().time();
}

void ShootingPlayerController::Fire() {
    // Kept as a member because it outlives this call: ZoomOnHit reads its last point, and
    // BulletFly books it when no bullet was made.
    fireData = m_isAIControl ? GetFireData2() : GetFireData();
    ShootingGun* gun = gunController();
    currentFireBullet = gun ? gun->Fire(&fireData) : nullptr;
    isRotateView = false;
    onFire.Raise(fireData);
}

bool ShootingPlayerController::PointerOverUI() const { return engine().input().IsPointerOverUI(); }

// One reason is enough to refuse the press. A missing oPlayer, room or HUD refuses nothing by
// itself; its checks are skipped.
bool ShootingPlayerController::OnlineGateRefuses() const {
    if (GameController::oPlayer && !GameController::oPlayer->isready) return true;
    if (const OnlineMatch* online = OnlineMatch::current()) {
        // Turn 0 is nobody's: until the first turn begins, a shot would be refused by the room
        // and leave the two devices a shot apart.
        if (online->turn() == 0) return true;
        if (online->isFinishedByMe() || online->isCompletedByAll()) return true;
        // Written as a negated comparison so that a time that is not a number refuses as well.
        if (!(online->remainingSecondsInTurn() > 0)) return true;
    }
    if (fired) return true;
    if (const ShooterHud* hud = ShooterHud::current(); hud && hud->waitPanelShowing()) return true;
    return false;
}

void ShootingPlayerController::Update() {
    const GameClock& clock = engine().time();
    if (clock.timeScale() == 0) return;  // paused
    const PointerInput& input = engine().input();
    const bool online = IsOnlineBattle();

    switch (m_status) {
        case PlayerStatus::Load:
            if (GameObject* body = engine().world().FindWithTag("playercontroller"))
                body->transform()->localRotation(Quaternion{1, 0, 0, 0});
            SetStatus(PlayerStatus::Wait);
            break;
        case PlayerStatus::Wait:
            if (input.GetMouseButtonDown() && !PointerOverUI()) {
                if (online && OnlineGateRefuses()) return;  // the frame ends here, no view turn
                Aim();
            }
            break;
        case PlayerStatus::ToAim:
            // The raise lasts only while the press is held; sliding onto the UI counts as letting
            // go.
            if (input.GetMouseButtonUp() || PointerOverUI()) SetStatus(PlayerStatus::Wait);
            break;
        case PlayerStatus::Aim:
            if (!m_isAIControl) {
                // The player fires by releasing, or is made to fire when aimTime runs out.
                if (clock.time() - aimStartTime >= aimTime || input.GetMouseButtonUp()) SetStatus(PlayerStatus::Fire);
                // Reads the status just set, so the move is sent once, in the frame the shot is
                // released.
                if (m_status == PlayerStatus::Fire && online)
                    if (OnlineMatch* room = OnlineMatch::current()) room->SendMove("FIRE", false);
            } else if (clock.time() - aimStartTime >= aiAimTime) {
                // Online, the local timer does not fire; the status waits in Aim for the relayed
                // "FIRE".
                if (!online) SetStatus(PlayerStatus::Fire);
            } else {
                AimAtChosenBottle();
            }
            break;
        case PlayerStatus::Fire:
            // An online shot under AI control is not worked out here: it stays in Fire until
            // "LOADBULLET" arrives.
            if (!m_isAIControl || !online) {
                Fire();
                // Comes after Fire because entering BulletFly hides the rifle, moves the main
                // camera and slows the clock; the shot has to leave from the aiming pose.
                SetStatus(PlayerStatus::BulletFly);
            }
            break;
        case PlayerStatus::BulletFly:
            if (m_isAIControl && online) break;
            // A finished bullet lingers for kRemoveDelay before it is destroyed, which lets this
            // check tell a flight that ended from a bullet that was never made.
            if (!currentFireBullet) {
                // No bullet could be made (no bullet item): the shot still has to count.
                spdlog::error("shooter: the shot has no bullet; it is scored without a flight");
                if (Handle<GameController> gc = GameController::instance()) gc->Fired(fireData);
                engine().time().timeScale(1);  // no flight to slow down for
                SetStatus(PlayerStatus::ShowHitPos);
            } else if (currentFireBullet->isHit()) {
                SetStatus(PlayerStatus::ShowHitPos);
            } else {
                FollowBullet();
            }
            break;
        case PlayerStatus::ShowHitPos:
            break;
        case PlayerStatus::LoadBullet:
            GameController::isfirsttime = false;
            SetStatus(PlayerStatus::Wait);
            ResetPlayer();
            // Must follow the reset, which stops coroutines and clears m_isAIControl: run
            // afterwards, it would cancel an aim begun by the new round.
            if (Handle<GameController> gc = GameController::instance()) gc->NextRound();
            break;
    }
    // Tests the status as the switch left it, so a change made in this frame already decides
    // whether the view may turn.
    if (IsPlayerControlStatus(m_status)) RotateView();
}

void ShootingPlayerController::AimAtChosenBottle() {
    if (!temp || !temp->activeInHierarchy()) return;
    const Vector3 bottle = temp->transform()->position();
    // The root is levelled before the rifle and red-dot camera are pointed. Both hang below it, so
    // turning it afterwards would swing them off the bottle.
    transform()->rotation(Quaternion{1, 0, 0, 0});
    if (ShootingGun* gun = gunController()) gun->transform()->LookAt(bottle);
    if (Camera* cam = redDotCamera()) cam->transform()->LookAt(bottle);
}

}  // namespace vantor
