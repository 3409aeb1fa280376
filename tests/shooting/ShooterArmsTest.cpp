/*
 * Checks that arms built for a rifle keep both hands on its grips as it moves, and that a whole
 * object tree can be put on one layer. The fixture sets up a camera, a rifle under it and two
 * grips under the rifle; ShooterArms::Build then hangs the arms under the camera and a wrist
 * target under each grip. Moving the rifle carries the targets along, and the next engine tick
 * brings the wrists to them, so the tests tick before they compare positions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "shooting/ShooterArms.h"
#include "shooting/ShootingGun.h"
#include "shooting/TestIK.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

constexpr double kFrame = 1.0 / 30.0;

// Every object of the tree under `root`, the root included.
void Collect(Transform* t, std::vector<GameObject*>& out) {
    out.push_back(t->gameObject());
    for (std::size_t i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i), out);
}

// A gun camera's spot with a rifle-sized pair of grips in front of it, where a rifle held
// at the hip puts them.
struct ArmsOnARifle : ::testing::Test {
    Engine engine;
    Transform* eye = nullptr;
    Transform* rifle = nullptr;
    Transform* leftGrip = nullptr;
    Transform* rightGrip = nullptr;

    void SetUp() override {
        eye = GameObject::Create("GunCamera")->transform();
        eye->position({0, 1.6f, 0});
        // The eye and the rifle are both turned, so a hand placed with local and world coordinates
        // mixed up would miss its grip.
        eye->eulerAngles({0, 20, 0});
        rifle = engine.world().CreateGameObject("Rifle", eye)->transform();
        rifle->localPosition({0.1f, -0.24f, 0.7f});
        rifle->localEulerAngles({-3, -12, -6});
        leftGrip = engine.world().CreateGameObject("LeftGrip", rifle)->transform();
        leftGrip->localPosition({0, -0.01f, 0.24f});
        rightGrip = engine.world().CreateGameObject("RightGrip", rifle)->transform();
        rightGrip->localPosition({0, -0.08f, -0.09f});
    }
};

}  // namespace

TEST_F(ArmsOnARifle, TheHandsHoldTheGripsWhereverTheRifleGoes) {
    GameObject* arms = ShooterArms::Build(eye, leftGrip, rightGrip);
    ASSERT_NE(arms, nullptr);
    EXPECT_EQ(arms->transform()->parent(), eye);
    auto* animator = arms->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(arms->GetComponent<TestIK>(), nullptr);
    ASSERT_TRUE(animator->HasLimb(AvatarIKGoal::LeftHand));
    ASSERT_TRUE(animator->HasLimb(AvatarIKGoal::RightHand));
    Transform* leftWrist = leftGrip->Find(ShooterArms::kLeftHandTargetName);
    Transform* rightWrist = rightGrip->Find(ShooterArms::kRightHandTargetName);
    ASSERT_NE(leftWrist, nullptr);
    ASSERT_NE(rightWrist, nullptr);
    const AnimatorRig& rig = animator->rig();

    const Vector3 sway[] = {{0, 0, 0}, {0.02f, 0.015f, -0.03f}, {-0.03f, 0.04f, 0.02f}};
    for (const Vector3 offset : sway) {
        SCOPED_TRACE(testing::Message() << "rifle moved by " << offset.x << ", " << offset.y << ", " << offset.z);
        // Each offset is added to the rest position, not to the previous one: the third puts the
        // rifle at (0.07, -0.20, 0.72).
        rifle->localPosition(Vector3{0.1f, -0.24f, 0.7f} + offset);
        engine.Tick(kFrame);
        EXPECT_TRUE(Near(rig.leftHand.end->position(), leftWrist->position(), 1e-4f));
        EXPECT_TRUE(Near(rig.rightHand.end->position(), rightWrist->position(), 1e-4f));
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so 0.99999 lets the wrist be
        // off by about half a degree.
        EXPECT_GT(std::abs(glm::dot(rig.leftHand.end->rotation(), leftWrist->rotation())), 0.99999f);
        // What is seen holding the grip is the palm, a few centimetres past the wrist.
        EXPECT_LT(glm::length(rig.leftHand.end->Find("Palm")->position() - leftGrip->position()), 0.06f);
        EXPECT_LT(glm::length(rig.rightHand.end->Find("Palm")->position() - rightGrip->position()), 0.06f);
    }
}

TEST_F(ArmsOnARifle, EveryPartDrawsOnTheGunLayer) {
    GameObject* arms = ShooterArms::Build(eye, leftGrip, rightGrip);
    std::vector<GameObject*> parts;
    Collect(arms->transform(), parts);
    // Guards the loop below, which would pass without checking anything on an empty tree.
    ASSERT_GT(parts.size(), 10u);
    for (GameObject* part : parts) EXPECT_EQ(part->layer(), kGunLayer) << part->name();
}

TEST_F(ArmsOnARifle, AMissingGripLeavesItsHandAtRest) {
    GameObject* arms = ShooterArms::Build(eye, nullptr, rightGrip);
    const AnimatorRig& rig = arms->GetComponent<Animator>()->rig();
    // Copied before the tick, because the same hand's position is read again afterwards for
    // comparison.
    const Vector3 leftRest = rig.leftHand.end->position();
    engine.Tick(kFrame);
    EXPECT_TRUE(Near(rig.leftHand.end->position(), leftRest, 1e-5f));
    // The absent left grip must not keep the right hand from reaching its own target.
    EXPECT_TRUE(Near(rig.rightHand.end->position(), rightGrip->Find(ShooterArms::kRightHandTargetName)->position(), 1e-4f));
}

TEST(SetLayerRecursively, PutsTheWholeTreeOnTheLayer) {
    Engine engine;
    GameObject* root = GameObject::Create("Root");
    GameObject* child = engine.world().CreateGameObject("Child", root->transform());
    GameObject* grandchild = engine.world().CreateGameObject("Grandchild", child->transform());
    GameObject* hidden = engine.world().CreateGameObject("Hidden", root->transform());
    // An inactive child has to change layer too, or it would be on the wrong one when it is
    // switched on later.
    hidden->SetActive(false);
    GameObject* outside = GameObject::Create("Outside");
    SetLayerRecursively(root, kGunLayer);
    for (GameObject* go : {root, child, grandchild, hidden}) EXPECT_EQ(go->layer(), kGunLayer) << go->name();
    EXPECT_EQ(outside->layer(), 0);
    SetLayerRecursively(nullptr, kGunLayer);  // nothing to do, and no crash
}
