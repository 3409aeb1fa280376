// The shooter's shot cycle driven by scripted pointer input on the game clock.
#include <gtest/gtest.h>

#include <cmath>

#include "ShooterTestSupport.h"
#include "platform/core/Camera.h"

namespace vantor::test {
namespace {

using S = PlayerStatus;

class ShotCycle : public ShooterTest {
protected:
    void SetUp() override {
        ShooterTest::SetUp();
        shooter = StartShooter(MakeLevel(ShootingGameMode::Bullet));
        ASSERT_NE(shooter, nullptr);
        shooter->onFire.Subscribe([this](const FireData&) { ++fires; });
    }
    ShootingPlayerController* shooter = nullptr;
    int fires = 0;
};

TEST_F(ShotCycle, TheFirstFrameLeavesLoadForWaitWithTheRifleInHand) {
    EXPECT_EQ(shooter->status(), S::Wait);
    ASSERT_NE(shooter->gunController(), nullptr);
    EXPECT_EQ(shooter->gunController()->transform()->parent(), shooter->gunRoot.get());
    EXPECT_TRUE(shooter->gunController()->bullet);
}

TEST_F(ShotCycle, APressOnTheInterfaceNeitherAimsNorTurnsTheView) {
    engine().input().SetPointerOverUIHook([](Vector2) { return true; });
    Press();
    engine().input().QueuePointerMove({500, 480});
    Seconds(2);
    EXPECT_EQ(shooter->status(), S::Wait);
    EXPECT_FALSE(shooter->isRotateView);
    EXPECT_FLOAT_EQ(shooter->rotateViewX, 0);
    EXPECT_EQ(fires, 0);
}

TEST_F(ShotCycle, ReleasingDuringTheRaiseCancelsItAndReleasingWhileAimingFires) {
    Press();
    EXPECT_EQ(shooter->status(), S::ToAim);
    Seconds(1.0);
    Release();
    EXPECT_EQ(shooter->status(), S::Wait);
    Seconds(2);
    EXPECT_EQ(shooter->status(), S::Wait) << "the cancelled raise never reaches the aim";
    EXPECT_EQ(fires, 0);

    Press();
    Seconds(1.5);  // the raise takes 1.4 s
    EXPECT_EQ(shooter->status(), S::Aim);
    Release();
    EXPECT_EQ(shooter->status(), S::Fire);
    EXPECT_EQ(fires, 0) << "the shot leaves on the frame after the release";
    Frame();
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(shooter->status(), S::BulletFly);
    EXPECT_EQ(engine().time().timeScale(), ShootingPlayerController::kSlowMotion);
    EXPECT_TRUE(shooter->fired);
}

TEST_F(ShotCycle, HoldingTheAimFiresWhenItsTimeIsUpAndTheGaugeFallsLinearly) {
    Press();
    Seconds(1.5);
    ASSERT_EQ(shooter->status(), S::Aim);
    EXPECT_NEAR(shooter->getAimValue(), 1, 0.01);
    Seconds(10);
    EXPECT_NEAR(shooter->getAimValue(), 0.5, 0.01);
    EXPECT_EQ(fires, 0);
    Seconds(10.1);
    EXPECT_EQ(fires, 1);
}

TEST_F(ShotCycle, AComputerShotRaisesForItselfThenFiresAfterItsAimTime) {
    shooter->AIAim();
    EXPECT_GE(shooter->aiAimTime, 2);
    EXPECT_LE(shooter->aiAimTime, 7);
    EXPECT_TRUE(shooter->isAIControl());
    // 0.4 s before the lift, 0.7 s of lift, no zoom.
    Seconds(1.0);
    EXPECT_EQ(shooter->status(), S::Wait) << "the status is not changed until the raise ends";
    Seconds(0.2);
    EXPECT_EQ(shooter->status(), S::Aim);
    Release();  // the finger plays no part in a computer's shot
    EXPECT_EQ(fires, 0);
    Seconds(shooter->aiAimTime + 0.1);
    EXPECT_EQ(fires, 1);
    EXPECT_EQ(shooter->fireData.firePosition, shooter->gunController()->firePosition->position())
        << "a computer's shot leaves from the muzzle";
}

TEST_F(ShotCycle, AResetStopsTheRaiseAndPutsEverythingBack) {
    Press();
    Seconds(1.0);
    shooter->ResetPlayer();
    EXPECT_EQ(shooter->status(), S::Wait);
    Seconds(2);
    EXPECT_EQ(shooter->status(), S::Wait);
    EXPECT_EQ(engine().time().timeScale(), 1);
    EXPECT_FLOAT_EQ(shooter->mainCamera()->fieldOfView(), shooter->standardField);
    EXPECT_TRUE(shooter->gunRoot->gameObject()->activeSelf());
}

TEST_F(ShotCycle, AFinishedShotReloadsAndTheNextRoundEndsAnEmptyLevel) {
    // The one bullet of the level: firing it and reloading ends the match.
    controller->gamingData()->gameLevel->m_bulletLimit = 1;
    Press();
    Seconds(1.5);
    Release();
    Frame();
    ASSERT_EQ(fires, 1);
    // The bullet flies its miss, the hit is shown, the rifle reloads.
    Seconds(6);
    EXPECT_EQ(shooter->status(), S::Wait);
    EXPECT_EQ(controller->gamingData()->fireCount, 1);
    EXPECT_TRUE(GameController::IsFinal(controller->gameStatus));
}

// Half the screen's width of drag, held still, turns the view 15.36 degrees a second on any
// screen; the yaw stops at 40 and the pitch at -50 and 25.
TEST_F(ShotCycle, DraggingTurnsTheViewAtTheSameRateOnEveryScreenWidthWithinItsClamps) {
    for (const int width : {540, 1080}) {
        SCOPED_TRACE(width);
        shooter->ResetPlayer();
        shooter->rotateViewX = shooter->rotateViewY = 0;
        engine().screen().width = width;
        engine().screen().height = width * 16 / 9;
        const Vector2 start{static_cast<float>(width) / 4, 300};
        Press(start);
        engine().input().QueuePointerMove(start + Vector2(static_cast<float>(width) / 2, 0));
        Frame();
        const float before = shooter->rotateViewX;
        Seconds(1);
        EXPECT_NEAR(shooter->rotateViewX - before, 15.36f, 0.05f);
        Seconds(3);
        EXPECT_FLOAT_EQ(shooter->rotateViewX, ShootingPlayerController::kMaxYaw);
        EXPECT_NEAR(shooter->transform()->localEulerAngles().y, 40, 0.01);
        shooter->ResetPlayer();
        Release(start);
    }
    struct Pitch {
        float dy;
        float limit;
    };
    for (const Pitch p : {Pitch{400, ShootingPlayerController::kMinPitch}, Pitch{-400, ShootingPlayerController::kMaxPitch}}) {
        shooter->rotateViewX = shooter->rotateViewY = 0;
        Press({270, 480});
        engine().input().QueuePointerMove({270, 480 + p.dy});
        Seconds(8);
        EXPECT_FLOAT_EQ(shooter->rotateViewY, p.limit) << p.dy;
        shooter->ResetPlayer();
        Release({270, 480 + p.dy});
    }
}

}  // namespace
}  // namespace vantor::test

namespace vantor::test {
namespace {

// The zoom onto the hit: 255 / distance degrees, kept within 1..45, at 150 degrees a second,
// and the reload 1.3 s after the zoom has played.
TEST_F(ShotCycle, TheHitZoomNarrowsByDistanceWithinTheNormalViewAndReloadsAfterIt) {
    struct Case {
        float distance;
        float field;  // where the zoom ends
    };
    for (const Case c : {Case{50, 255.0f / 50}, Case{3, 45}, Case{0, 45}, Case{1000, 1}}) {
        SCOPED_TRACE(c.distance);
        shooter->ResetPlayer();
        Camera* cam = shooter->mainCamera();
        const Vector3 eye = cam->transform()->position();
        shooter->fireData = FireData{};
        shooter->fireData.targetPositions = {eye + Vector3(0, 0, c.distance)};
        const float zoomSeconds = (45 - c.field) / 150;
        shooter->SetStatus(S::ShowHitPos);
        Seconds(zoomSeconds + 0.1);
        EXPECT_TRUE(std::isfinite(cam->fieldOfView()));
        EXPECT_NEAR(cam->fieldOfView(), c.field, 0.05f);
        Seconds(1.1);
        EXPECT_EQ(shooter->status(), S::ShowHitPos) << "still showing the hit";
        Seconds(0.3);
        EXPECT_NE(shooter->status(), S::ShowHitPos) << "reloaded 1.3 s after the zoom";
    }
}

// Where the chase camera starts: beside the muzzle, ahead of it for the last bullet, at the
// first-frame spot when that would be off the range.
TEST_F(ShotCycle, TheChaseCameraStartsBesideTheMuzzleOrAheadOfItForTheLastBullet) {
    struct Case {
        int bulletsFired;  // of 10, this shot included
        Vector3 muzzleShift;
        Vector3 offset;  // from the muzzle; nullopt-like: NaN x means campos
        bool home;
    };
    const Case cases[] = {{1, {0, 0, 0}, {-0.3f, 0.3f, -0.4f}, false},
                          {10, {0, 0, 0}, {-0.6f, 0.6f, 1}, false},
                          {1, {11.5f, 0, 0}, {}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulletsFired);
        shooter->ResetPlayer();
        controller->gamingData()->fireCount = c.bulletsFired;
        Transform* muzzle = shooter->gunController()->firePosition.get();
        const Vector3 rest = muzzle->localPosition();
        muzzle->position(muzzle->position() + c.muzzleShift);
        const Vector3 m = muzzle->position();
        shooter->SetStatus(S::BulletFly);
        const Vector3 at = shooter->mainCamera()->transform()->position();
        if (c.home)
            EXPECT_NEAR(glm::distance(at, shooter->campos), 0, 1e-4);
        else
            EXPECT_NEAR(glm::distance(at, m + c.offset), 0, 1e-4);
        EXPECT_FLOAT_EQ(engine().time().timeScale(), ShootingPlayerController::kSlowMotion);
        EXPECT_FALSE(shooter->gunRoot->gameObject()->activeSelf());
        muzzle->localPosition(rest);
    }
}

}  // namespace
}  // namespace vantor::test
