/*
 * Checks that an animated body's hands and head reach their targets through the engine's own frame
 * loop. The fixture builds two three-joint arms and a head, hands them to an Animator as a rig,
 * and puts a TestIK beside it on the same body. A test sets or moves targets, ticks the engine,
 * and only then reads the bones, so what is compared is the pose of that same frame. Positions and
 * rotations are compared in world space, since the targets are not children of the body.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "shooting/TestIK.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

constexpr double kFrame = 1.0 / 30.0;

::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected) {
    // A quaternion and its negative are the same turn, hence the absolute value. Rounding can push
    // the dot product just above 1, where acos would return NaN, hence the cap.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))));
    // The angle between the two is 2 * acos(d), so this limit allows about half a degree.
    if (d > 0.99999f) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << glm::degrees(2 * std::acos(d)) << " degrees";
}

// Supplies a look-at point only, so any turn of the head comes from TestIK's weight.
class LookAtPoint final : public Component, public AnimatorIKListener {
public:
    Vector3 point{0, 0, 0};
    // Sets no weight of its own; if TestIK gave none, the head would stay at rest and the head
    // test would fail.
    void OnAnimatorIK(int) override { GetComponent<Animator>()->SetLookAtPosition(point); }
};

// Two arms and a head on one body with an Animator and a TestIK; the hand targets are
// separate objects in front of it.
struct Hands : ::testing::Test {
    // Declared first, so it exists before SetUp creates any object.
    Engine engine;
    GameObject* body = nullptr;
    Animator* animator = nullptr;
    TestIK* ik = nullptr;
    Transform* head = nullptr;
    Transform* leftTarget = nullptr;
    Transform* rightTarget = nullptr;
    AnimatorLimb left, right;

    void SetUp() override {
        body = GameObject::Create("Body");
        body->transform()->position({0, 1.5f, 0});
        left = Arm("Left", {-0.2f, 0, 0});
        right = Arm("Right", {0.2f, 0, 0});
        head = Child("Head", body->transform(), {0, 0.25f, 0});
        animator = body->AddComponent<Animator>();
        // The bones are created before this point, because the rig only refers to transforms that
        // already exist.
        AnimatorRig rig;
        rig.leftHand = left;
        rig.rightHand = right;
        rig.lookAtBone = head;
        animator->rig(rig);
        ik = body->AddComponent<TestIK>();
        leftTarget = GameObject::Create("LeftTarget")->transform();
        rightTarget = GameObject::Create("RightTarget")->transform();
    }

    Transform* Child(const char* name, Transform* parent, Vector3 local) {
        Transform* t = engine.world().CreateGameObject(name, parent)->transform();
        t->localPosition(local);
        return t;
    }
    // The elbow sits slightly below the line from shoulder to wrist, so the arm has a bend to
    // start from. The two bones are about 0.304 and 0.284 long, so a target more than about 0.588
    // from the shoulder cannot be reached.
    AnimatorLimb Arm(const char* side, Vector3 shoulder) {
        AnimatorLimb limb;
        limb.upper = Child(side, body->transform(), shoulder);
        limb.lower = Child("Elbow", limb.upper.get(), {0, -0.05f, 0.3f});
        limb.end = Child("Wrist", limb.lower.get(), {0, 0.05f, 0.28f});
        return limb;
    }
};

}  // namespace

TEST_F(Hands, TheHandsFollowMovingTargetsFrameByFrame) {
    ik->leftHandTarget = leftTarget;
    ik->rightHandTarget = rightTarget;
    for (int frame = 0; frame < 90; ++frame) {
        // Runs from 0 to 6.23, just short of a full sine cycle. Every target on the way stays
        // within an arm's length, which is why the wrists can be expected to match exactly.
        const float t = static_cast<float>(frame) * 0.07f;
        leftTarget->position({-0.1f + 0.1f * std::sin(t), 1.4f + 0.08f * std::cos(t), 0.4f + 0.05f * std::sin(2 * t)});
        leftTarget->eulerAngles({10 * t, -20 + 15 * std::sin(t), 170});
        rightTarget->position({0.15f + 0.05f * std::cos(t), 1.35f - 0.05f * std::sin(t), 0.25f});
        rightTarget->eulerAngles({25, -5 * t, -90});
        engine.Tick(kFrame);
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        // ASSERT rather than EXPECT, so the first bad frame ends the test instead of repeating the
        // failure up to 90 times.
        ASSERT_TRUE(Near(left.end->position(), leftTarget->position(), 1e-4f));
        ASSERT_TRUE(Near(right.end->position(), rightTarget->position(), 1e-4f));
        ASSERT_TRUE(SameRotation(left.end->rotation(), leftTarget->rotation()));
        ASSERT_TRUE(SameRotation(right.end->rotation(), rightTarget->rotation()));
    }
}

TEST_F(Hands, AHandWithoutATargetStaysInItsRestPose) {
    // Recorded before the first tick, while nothing has moved the bones yet.
    const Vector3 leftRest = left.end->position(), rightRest = right.end->position();
    const Quaternion leftRestTurn = left.end->rotation(), rightRestTurn = right.end->rotation();
    ik->rightHandTarget = rightTarget;
    rightTarget->position({0.1f, 1.3f, 0.35f});
    rightTarget->eulerAngles({0, 0, -90});
    engine.Tick(kFrame);
    EXPECT_TRUE(Near(left.end->position(), leftRest, 1e-5f));
    EXPECT_TRUE(SameRotation(left.end->rotation(), leftRestTurn));
    EXPECT_TRUE(Near(right.end->position(), rightTarget->position(), 1e-4f));

    // A target that is destroyed lets its hand go back to rest.
    engine.world().Destroy(rightTarget->gameObject());
    engine.Tick(kFrame);
    // The second tick gives the hand a whole frame with its target already gone.
    engine.Tick(kFrame);
    EXPECT_TRUE(Near(right.end->position(), rightRest, 1e-5f));
    EXPECT_TRUE(SameRotation(right.end->rotation(), rightRestTurn));
}

TEST_F(Hands, TheHeadLooksFullyAtTheLookAtPoint) {
    auto* look = body->AddComponent<LookAtPoint>();
    look->point = {1, 2, 3};
    engine.Tick(kFrame);
    // The head is at (0, 1.75, 0), so the direction is (1, 0.25, 3) made unit length. A partial
    // weight would leave the head somewhere between its rest direction and this one.
    const Vector3 toPoint = glm::normalize(look->point - head->position());
    EXPECT_TRUE(Near(head->forward(), toPoint, 1e-4f));
}
