#pragma once
// The shooter of a match scene. Every shot runs one cycle: wait for a press, raise the rifle
// and zoom, aim while the finger is held, fire on release (or when the aim time is up),
// chase the bullet in slow motion, zoom onto the hit, reload. The same machine plays the
// other contestant's shot (the computer, or the remote player online) when the game
// controller hands it the turn; it then aims by itself.
//
// The shot is decided as a fire solution (FindBottle, GetFireData, GetFireData2 in
// ShootingPlayerFireSolution.cpp) before the bullet moves; the bullet only flies it.
//
// Scene contract: a child "Gun" carries the rifle; the main camera is a child of this object
// with a Zarn_TweenRuntime (first tween: field of view) and a CameraShake; the gun camera and
// the red-dot camera carry Zarn_TweenRuntimes (the red-dot one's first tween is a rotation
// whose fromVector is its rest angle); the scope's lens mask carries one too. ShooterPrefab
// builds all of that. Thread: main thread only.
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "match/FireData.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "shooting/MatchShooter.h"
#include "shooting/PlayerStatus.h"

namespace vantor {

class AudioSource;
class Camera;
class GameObject;
class ShootingBullet;
class ShootingGun;
class ShootingRedDot;
class Transform;

class ShootingPlayerController final : public Zarn_ComponentSingletonObject<ShootingPlayerController>,
                                       public MatchShooter {
public:
    // The raise: the rifle's lift, then the zoom, 0.7 s each on the game clock.
    static constexpr float kRaiseSeconds = 0.7f;
    // A computer's shot waits this long before it lifts the rifle.
    static constexpr float kAIRaiseDelay = 0.4f;
    // Where the drag is measured: a 512-pixel-wide screen, scaled by 0.2.
    static constexpr float kDragScreenWidth = 512;
    static constexpr float kDragScale = 0.2f;
    static constexpr float kViewTurnRate = 0.3f;  // degrees per second per unit of drag
    static constexpr float kMaxYaw = 40, kMinPitch = -50, kMaxPitch = 25;
    static constexpr float kAimVectorLength = 70;
    static constexpr float kGroundCutOff = 50;  // a miss into scenery ends this far out
    static constexpr float kChaseSpeed = 25;    // the chase camera's step, units per second
    static constexpr float kSideBound = 11;     // beyond |x| the bullet is out of the range
    static constexpr float kSlowMotion = 0.01f;
    static constexpr float kSlowMotionRecovery = 2.5f;  // time scale per second
    static constexpr float kHitZoomFactor = 255;        // field of view = 255 / distance
    static constexpr float kHitZoomRate = 150;          // degrees per second of zoom
    static constexpr float kHitShowSeconds = 1.3f;

    PlayerStatus m_status = PlayerStatus::Wait;  // `status`; the scene may preset Load
    Handle<GameObject> gunTemplate, redDotTemplate, bulletTemplate;  // asset objects
    Handle<AudioSource> breatheAudio;
    Handle<Camera> m_mainCamera, m_gunCamera, m_redDotCamera;
    Handle<ShootingGun> m_gunController;
    Handle<ShootingRedDot> m_redDot;
    Handle<Transform> gunRoot;
    Vector3 campos{0, 0, 0};
    Handle<ShootingBullet> currentFireBullet;
    FireData fireData;
    bool m_isAIControl = false;
    bool isRotateView = false;
    float standardField = 45;
    float maxZoom = 14;
    float aimTime = 20;
    float aiAimTime = 4;
    float aimStartTime = 0;
    bool m_useClearWind = false, m_useMaxZoom = false, m_useScoreBouns = false;
    bool fired = false;
    Vector2 inputMousePosition{0, 0};
    Vector3 changeValue{0, 0, 0};
    float rotateViewX = 0, rotateViewY = 0;
    bool isBulletUnderSurface = false;
    // The computer's next target and whether it will miss it.
    Handle<GameObject> temp;
    Handle<Transform> t;
    Vector3 bottlePos{0, 0, 0};
    std::vector<Handle<GameObject>> bottles;
    bool missshot = false;

    ShootingGun* gunController() const;
    ShootingRedDot* redDot() const;
    Camera* mainCamera() const override;
    Camera* gunCamera() const override;
    Camera* redDotCamera() const override;
    bool isAIControl() const override { return m_isAIControl; }
    void isAIControl(bool value) { m_isAIControl = value; }
    bool useMaxZoom() const { return m_useMaxZoom; }
    bool useScoreBouns() const { return m_useScoreBouns; }
    // The share of the aim time left: 1 when the aim starts, 0 when it runs out.
    float getAimValue() const;

    // MatchShooter
    PlayerStatus status() const override { return m_status; }
    bool useClearWind() const override { return m_useClearWind; }
    void ResetPlayer() override;
    void AIAim() override;
    void SetOnlineStatus(std::string_view status) override;
    void ClearFired() override { fired = false; }

    void SetStatus(PlayerStatus setStatus);
    // The player's aim request.
    void Aim();
    // Booster buttons.
    void useClearWind(bool value) { m_useClearWind = value; }
    void useMaxZoom(bool value) { m_useMaxZoom = value; }
    void useScoreBouns(bool value) { m_useScoreBouns = value; }

    // The fire solutions.
    void FindBottle();
    FireData GetFireData();
    FireData GetFireData2();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Fire();
    void RotateView();
    bool PointerOverUI() const;
    bool OnlineGateRefuses() const;
    bool IsOnlineBattle() const;
    Routine RaiseAndZoom(bool selfAimed);
    Routine ShowHit(float wait);
    void PlaceChaseCamera();
    void FollowBullet();
    void ZoomOnHit();
    void AimAtChosenBottle();

    Handle<GameObject> arms_;  // the first-person arms, hidden while the player looks through the scope
};

}  // namespace vantor
