// Raising the rifle to the eye: where the lens ends up in front of the camera, when the
// raise ends, and how a reset cuts it short.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "shooting/GunToAimTween.h"
#include "support/NearVector.h"

namespace vantor::test {
namespace {

constexpr double kFrame = 1.0 / 32;
const Vector3 kRestPosition{0.25f, -0.3f, 0.4f};
const Vector3 kRestAngles{10, 345, 5};
const Vector3 kLensOnRifle{0, 0.08f, -0.05f};

bool NearRotation(const Quaternion& a, const Quaternion& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }

// The shooter as the match builds it: the camera and the rifle's root side by side under
// one turned object, the rifle resting low and turned, its lens near the back of the scope.
class RaiseRifle : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<Engine>();
        GameObject* shooter = GameObject::Create("Shooter");
        shooter->transform()->position({0, 1.37f, -0.16f});
        shooter->transform()->localEulerAngles({355, 20, 0});
        GameObject* view = engine->world().CreateGameObject("GunCamera", shooter->transform());
        camera = view->AddComponent<Camera>();
        camera->fieldOfView(45);
        gunRoot = engine->world().CreateGameObject("Gun", shooter->transform())->transform();
        GameObject* rifle = engine->world().CreateGameObject("Rifle", gunRoot);
        lens = engine->world().CreateGameObject("Lens", rifle->transform())->transform();
        lens->localPosition(kLensOnRifle);
        tween = rifle->AddComponent<GunToAimTween>();
        tween->m_startPosition = kRestPosition;
        tween->m_startAngle = kRestAngles;
        tween->ResetPoses();
    }
    void TearDown() override { engine.reset(); }

    // Where the lens must end: `short` of the camera's viewport point (x, y) at the depth the
    // lens had from the camera with the rifle at rest and turned straight.
    Vector3 ExpectedLens(float x, float y) const {
        const Transform& eye = *camera->transform();
        const float d = glm::distance(gunRoot->TransformPoint(kRestPosition + kLensOnRifle), eye.position());
        const float halfH = d * std::tan(glm::radians(45.0f) / 2);
        const float halfW = halfH * 540.0f / 960.0f;
        const Vector3 spot = eye.position() + d * eye.forward() + (2 * x - 1) * halfW * eye.right() + (2 * y - 1) * halfH * eye.up();
        return spot - 0.11f * eye.forward();
    }

    std::unique_ptr<Engine> engine;
    Camera* camera = nullptr;
    Transform* gunRoot = nullptr;
    Transform* lens = nullptr;
    GunToAimTween* tween = nullptr;
};

TEST_F(RaiseRifle, TheLensEndsShortOfTheAimSpotExactlyWhenTheRaiseTimeIsUpAndStaysThere) {
    const struct Case {
        const char* what;
        bool isAi;
        float x, y;
    } cases[] = {
        {"the player's: the middle of the view", false, 0.5f, 0.5f},
        {"the computer's: low and to the right", true, 0.8f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tween->ResetPoses();
        const Vector3 expected = ExpectedLens(c.x, c.y);
        tween->Play(0.7f, camera, lens, c.isAi);
        EXPECT_TRUE(Near(tween->transform()->localPosition(), kRestPosition)) << "it starts from rest";

        for (int i = 0; i < 22; ++i) engine->Tick(kFrame);  // 0.6875 s
        EXPECT_TRUE(tween->isPlaying);
        EXPECT_GT(glm::distance(lens->position(), expected), 1e-3f) << "not there before its time";

        engine->Tick(0.7 - 22 * kFrame);
        EXPECT_FALSE(tween->isPlaying);
        EXPECT_TRUE(Near(lens->position(), expected));
        EXPECT_TRUE(NearRotation(tween->transform()->localRotation(), Quaternion{1, 0, 0, 0})) << "turned straight";

        const Vector3 raised = tween->transform()->localPosition();
        for (int i = 0; i < 20; ++i) engine->Tick(kFrame);
        EXPECT_EQ(tween->transform()->localPosition(), raised);
    }
}

TEST_F(RaiseRifle, AResetHalfWayUpPutsTheRifleBackAtRestAndStopsTheRaise) {
    tween->Play(0.7f, camera, lens, false);
    for (int i = 0; i < 10; ++i) engine->Tick(kFrame);
    ASSERT_GT(glm::distance(tween->transform()->localPosition(), kRestPosition), 1e-3f) << "under way";

    tween->ResetPoses();
    EXPECT_FALSE(tween->isPlaying);
    for (int i = 0; i < 30; ++i) engine->Tick(kFrame);
    EXPECT_EQ(tween->transform()->localPosition(), kRestPosition);
    EXPECT_TRUE(NearRotation(tween->transform()->localRotation(), EulerToQuaternion(kRestAngles)));

    // A raise started again from there still ends on the spot.
    tween->Play(0.7f, camera, lens, false);
    for (int i = 0; i < 23; ++i) engine->Tick(kFrame);
    EXPECT_TRUE(Near(lens->position(), ExpectedLens(0.5f, 0.5f)));
}

TEST_F(RaiseRifle, ARaiseRestartedHalfWayStillEndsOnTheSpot) {
    tween->Play(0.7f, camera, lens, false);
    for (int i = 0; i < 10; ++i) engine->Tick(kFrame);
    tween->Play(0.7f, camera, lens, true);
    for (int i = 0; i < 23; ++i) engine->Tick(kFrame);
    EXPECT_TRUE(Near(lens->position(), ExpectedLens(0.8f, 0.25f)));
}

TEST_F(RaiseRifle, NoTimeToRaiseItPutsTheRifleUpAtOnce) {
    for (const float playTime : {0.0f, -1.0f}) {
        SCOPED_TRACE(playTime);
        tween->ResetPoses();
        tween->Play(playTime, camera, lens, false);
        EXPECT_FALSE(tween->isPlaying);
        EXPECT_TRUE(Near(lens->position(), ExpectedLens(0.5f, 0.5f)));
        engine->Tick(kFrame);
        const Vector3 p = tween->transform()->localPosition();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        EXPECT_TRUE(Near(lens->position(), ExpectedLens(0.5f, 0.5f)));
    }
}

}  // namespace
}  // namespace vantor::test
