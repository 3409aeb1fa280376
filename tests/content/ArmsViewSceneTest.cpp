/*
 * Loads the arms sample scene on an engine of its own and checks that both hands keep to their
 * targets while the rifle moves. SetUp builds the scene and keeps the animator's rig and the gun
 * camera, which the test reads after every tick. Both pointers are borrowed from scene objects, so
 * they hold only while that scene stays loaded.
 */
#include <gtest/gtest.h>

#include "content/ArmsViewScene.h"
#include "content/SceneTable.h"
#include "platform/core/Animator.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "shooting/ShooterArms.h"
#include "support/NearVector.h"

using namespace vantor;

// The sample on a headless engine at the phone's portrait size.
struct ArmsView : ::testing::Test {
    Engine engine;
    const AnimatorRig* rig = nullptr;
    Camera* gunCamera = nullptr;

    void SetUp() override {
        engine.screen().width = 540;
        engine.screen().height = 960;
        RegisterGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().LoadScene("armsview"));
        engine.Tick(1.0 / 30);  // the scene is built at the end of this frame
        GameObject* arms = GameObject::Find(ShooterArms::kRootName);
        GameObject* camera = GameObject::Find("GunCamera");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the pointers set below
        // are not used unset.
        ASSERT_TRUE(arms && camera);
        rig = &arms->GetComponent<Animator>()->rig();
        gunCamera = camera->GetComponent<Camera>();
    }
};

TEST_F(ArmsView, TheHandsStayOnTheSwayingRifleAndTheLeftOneIsInView) {
    Transform* leftWrist = GameObject::Find(ShooterArms::kLeftHandTargetName)->transform();
    Transform* rightWrist = GameObject::Find(ShooterArms::kRightHandTargetName)->transform();
    Vector3 first{};
    for (int frame = 0; frame < 45; ++frame) {
        engine.Tick(1.0 / 30);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        ASSERT_TRUE(Near(rig->leftHand.end->position(), leftWrist->position(), 1e-4f));
        ASSERT_TRUE(Near(rig->rightHand.end->position(), rightWrist->position(), 1e-4f));
        if (frame == 0) first = leftWrist->position();
    }
    EXPECT_GT(glm::length(leftWrist->position() - first), 1e-3f) << "the rifle sways, so the hands really follow it";
    // The supporting hand is what the player sees of the arms on a portrait screen.
    const Vector3 seen = gunCamera->WorldToViewportPoint(rig->leftHand.end->Find("Palm")->position());
    EXPECT_GT(seen.x, 0.05f);
    EXPECT_LT(seen.x, 0.95f);
    EXPECT_GT(seen.y, 0.05f);
    // Viewport coordinates run from 0 to 1, so this bound keeps the palm in one half of the
    // screen's height.
    EXPECT_LT(seen.y, 0.5f);
    // A point behind the camera can also project into the 0 to 1 range, so the depth is checked as
    // well.
    EXPECT_GT(seen.z, gunCamera->nearClipPlane());
}
