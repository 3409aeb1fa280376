/*
 * Tests how the Animator bends a two-bone arm towards a hand goal, turns the hand and aims a look
 * bone, and how it stores bool parameters. A test puts a callback into GoalSetter and ticks the
 * engine; the animator then calls the listener, which sets goals and weights, and solves the arm
 * in that same tick. Goals therefore have to be set again in each pass, and a solve starts from
 * the rest pose, not from the last result. ArmRig gives its tests one arm and its recorded rest
 * pose, while the degenerate cases build a fresh rig each.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

constexpr double kFrame = 1.0 / 30.0;
// With these lengths the hand can stand between 0.3 - 0.25 = 0.05 and 0.3 + 0.25 = 0.55 from the
// shoulder. Whether a goal counts as reachable follows from this range.
constexpr float kUpper = 0.3f;
constexpr float kLower = 0.25f;

// Sets the animator's goals from whatever the test puts in `onIK`.
class GoalSetter final : public Component, public AnimatorIKListener {
public:
    // May be empty: the pass is then still counted, but no goals are set in it.
    std::function<void(Animator&)> onIK;
    int calls = 0;
    // Starts at -1, which differs from the layer 0 a test expects, so a listener that was not
    // called shows up.
    int lastLayer = -1;
    void OnAnimatorIK(int layerIndex) override {
        ++calls;
        lastLayer = layerIndex;
        // The animator is looked up on the setter's own object, so an object whose setter has a
        // callback and gets called needs an Animator too.
        if (onIK) onIK(*GetComponent<Animator>());
    }
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }

::testing::AssertionResult SameRotation(Quaternion actual, Quaternion expected, float tolDegrees = 0.05f) {
    // q and -q are the same rotation, hence the absolute value. The cap at 1 keeps acos in its
    // domain when rounding pushes the dot product just above it. The largest float below 1 already
    // gives about 0.04 degrees, so tolerances such as 1e-3f or 1e-4f pass only when the dot
    // product rounds to 1.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(actual), glm::normalize(expected))));
    const float degrees = glm::degrees(2 * std::acos(d));
    if (degrees <= tolDegrees) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << degrees << " degrees";
}

float AngleBetween(Vector3 a, Vector3 b) {
    // Clamped because rounding can push the cosine of parallel vectors past 1, where acos gives
    // NaN. Neither vector may have zero length.
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)));
}

// A right arm under a moved and turned root, so world and local spaces differ: shoulder,
// elbow and wrist bones, bent a little at rest.
struct ArmRig : ::testing::Test {
    Engine engine;
    GameObject* root = nullptr;
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* end = nullptr;
    GoalSetter* setter = nullptr;
    Animator* animator = nullptr;
    // World-space pose of the hand, read before the first tick, when no goal has moved it yet.
    Vector3 restEnd{};
    Quaternion restEndRotation{};

    void SetUp() override {
        root = GameObject::Create("Root");
        root->transform()->position({1, 2, 3});
        root->transform()->eulerAngles({10, 35, -5});
        upper = Bone("Upper", root->transform(), {0.2f, 0, 0}, {0, 0, 0});
        // The 25 degree bend puts the resting hand about 0.537 from the shoulder, just short of
        // the 0.55 of a straight arm.
        lower = Bone("Lower", upper, {0, 0, kUpper}, {0, 25, 0});
        end = Bone("End", lower, {0, 0, kLower}, {10, 0, 0});
        setter = root->AddComponent<GoalSetter>();
        animator = root->AddComponent<Animator>();
        AnimatorRig rig;
        rig.rightHand.upper = upper;
        rig.rightHand.lower = lower;
        rig.rightHand.end = end;
        animator->rig(rig);
        restEnd = end->position();
        restEndRotation = end->rotation();
    }

    // Position and angles are local to the parent, so a chain is built from the shoulder down,
    // each bone before its child.
    Transform* Bone(const char* name, Transform* parent, Vector3 local, Vector3 euler) {
        Transform* t = engine.world().CreateGameObject(name, parent)->transform();
        t->localPosition(local);
        t->localEulerAngles(euler);
        return t;
    }
    // A point given in the root's frame, relative to the shoulder.
    Vector3 FromShoulder(Vector3 offset) const { return upper->position() + root->transform()->TransformDirection(offset); }
    void ReachFor(Vector3 goal, float positionWeight = 1, std::optional<Quaternion> rotation = {}, float rotationWeight = 1) {
        // Captures by value, so the goal may be a temporary, and the same goal is set again in
        // each later pass until onIK is replaced. Without a rotation argument the rotation goal
        // and its weight are not touched.
        setter->onIK = [=](Animator& a) {
            a.SetIKPositionWeight(AvatarIKGoal::RightHand, positionWeight);
            a.SetIKPosition(AvatarIKGoal::RightHand, goal);
            if (rotation) {
                a.SetIKRotationWeight(AvatarIKGoal::RightHand, rotationWeight);
                a.SetIKRotation(AvatarIKGoal::RightHand, *rotation);
            }
        };
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
    // A solve may turn the bones but not stretch them, so the distances between the joints must
    // stay as built.
    void ExpectBoneLengthsKept() const {
        EXPECT_NEAR(glm::length(lower->position() - upper->position()), kUpper, 1e-5f);
        EXPECT_NEAR(glm::length(end->position() - lower->position()), kLower, 1e-5f);
    }
};

}  // namespace

TEST_F(ArmRig, ReachableGoalsAreReachedExactlyWithTheBonesTheirOwnLength) {
    struct Case {
        const char* what;
        Vector3 offset;  // from the shoulder, in the root's frame
    } cases[] = {
        {"ahead and below", {0.1f, -0.2f, 0.3f}},
        {"across the body", {-0.3f, 0.1f, 0.2f}},
        {"overhead", {0, 0.45f, 0.1f}},
        {"folded right up to the shoulder", {0, 0, 0.06f}},
        {"behind", {0, 0, -0.4f}},
        {"almost at full stretch", {0.1f, 0.1f, 0.52f}},
    };
    // The offsets lie from 0.06 to about 0.539 from the shoulder, inside the reach of 0.05 to
    // 0.55. From the second case on the arm is still posed by the one before, which must not
    // affect the result.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 goal = FromShoulder(c.offset);
        ReachFor(goal);
        Frame();
        EXPECT_TRUE(Near(end->position(), goal, 1e-4f));
        ExpectBoneLengthsKept();
    }
}

TEST_F(ArmRig, TheElbowBendsTowardsTheHint) {
    const Vector3 goal = FromShoulder({0, -0.1f, 0.35f});
    for (const Vector3 hintOffset : {Vector3{0.5f, 0, 0.2f}, Vector3{-0.5f, 0, 0.2f}, Vector3{0, -0.6f, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << "hint at " << hintOffset.x << ", " << hintOffset.y << ", " << hintOffset.z);
        Transform* hint = Bone("Hint", root->transform(), Vector3{0.2f, 0, 0} + hintOffset, {0, 0, 0});
        // This is a copy: the new hint takes effect only when the changed rig is assigned back.
        AnimatorRig rig = animator->rig();
        rig.rightHand.hint = hint;
        animator->rig(rig);
        ReachFor(goal);
        Frame();
        // The side check below measures from the shoulder-to-goal line, so it means something only
        // once the hand is at the goal.
        ASSERT_TRUE(Near(end->position(), goal, 1e-4f));
        // Which side of the shoulder-to-hand line the elbow and the hint stand on.
        const Vector3 a = upper->position(), dir = glm::normalize(goal - a);
        // Takes away the part along the line and keeps the sideways part. A dot product above
        // 0.999 between the two normalized results means they point within about 2.6 degrees of
        // each other.
        auto off = [&](Vector3 p) { return (p - a) - dir * glm::dot(p - a, dir); };
        EXPECT_GT(glm::dot(glm::normalize(off(lower->position())), glm::normalize(off(hint->position()))), 0.999f);
        // The rig still points at this hint, so the next round has to assign a new one before it
        // ticks.
        engine.world().Destroy(hint->gameObject());
    }
}

TEST_F(ArmRig, AGoalOutOfReachStretchesTheArmStraightTowardsIt) {
    const Vector3 directions[] = {{0, 0, 1}, {1, 1, 0}, {-0.3f, -1, 0.4f}, {0, 0, -1}};
    for (const Vector3 d : directions) {
        SCOPED_TRACE(testing::Message() << "towards " << d.x << ", " << d.y << ", " << d.z);
        const Vector3 dir = glm::normalize(root->transform()->TransformDirection(d));
        const Vector3 a = upper->position();
        // Twice the full reach, 2 * 0.55 = 1.1 away. The elbow must then lie 0.3 and the hand 0.55
        // along the same line.
        ReachFor(a + dir * (2 * (kUpper + kLower)));
        Frame();
        EXPECT_TRUE(Near(lower->position(), a + dir * kUpper, 1e-4f));
        EXPECT_TRUE(Near(end->position(), a + dir * (kUpper + kLower), 1e-4f));
    }
}

TEST_F(ArmRig, PositionWeightBlendsFromTheRestPose) {
    // The goal lies about 0.489 from the shoulder and the resting hand about 0.537, so points on
    // the straight line between them are in reach too. At weight 0.25 the hand must stand a
    // quarter of the way along that line.
    const Vector3 goal = restEnd + root->transform()->TransformDirection({-0.15f, 0.1f, -0.05f});
    for (const float w : {0.0f, 0.25f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "weight " << w);
        ReachFor(goal, w);
        Frame();
        EXPECT_TRUE(Near(end->position(), glm::mix(restEnd, goal, w), 1e-4f));
        // Mixing the joint positions themselves, instead of solving for the mixed hand point,
        // would shorten the bones at the weights in between.
        ExpectBoneLengthsKept();
    }
}

TEST_F(ArmRig, RotationWeightBlendsTheHandFromItsPoseToTheGoal) {
    const Quaternion goal = EulerToQuaternion({40, -30, 70});
    for (const float w : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE(testing::Message() << "weight " << w);
        // Position weight 0 with the rest position as goal keeps the arm still, so any change
        // comes from the rotation goal. That goal is a world rotation, compared with the hand's
        // world rotation.
        ReachFor(restEnd, 0, goal, w);
        Frame();
        EXPECT_TRUE(SameRotation(end->rotation(), glm::slerp(restEndRotation, goal, w)));
        EXPECT_TRUE(Near(end->position(), restEnd, 1e-5f)) << "turning the hand does not move it";
    }
}

TEST_F(ArmRig, PositionAndRotationGoalsHoldTogether) {
    const Vector3 goal = FromShoulder({0.15f, -0.25f, 0.3f});
    const Quaternion turn = EulerToQuaternion({-20, 80, 15});
    // The wrist's position depends on the two bones above it and not on its own rotation, so both
    // goals can be met in full. Turning those bones after the hand had been set would spoil its
    // world rotation.
    ReachFor(goal, 1, turn, 1);
    Frame();
    EXPECT_TRUE(Near(end->position(), goal, 1e-4f));
    EXPECT_TRUE(SameRotation(end->rotation(), turn));
}

TEST_F(ArmRig, ListenersSetTheGoalsBeforeEachSolveStartingFromTheRestPose) {
    std::vector<Vector3> seen;
    GameObject* other = GameObject::Create("Elsewhere");
    auto* stranger = other->AddComponent<GoalSetter>();
    // This one shares the animator's object but is disabled, while the stranger is enabled but
    // sits on another object, so each fails one condition for being called.
    auto* disabled = root->AddComponent<GoalSetter>();
    disabled->enabled(false);
    Vector3 goal = FromShoulder({0.2f, -0.2f, 0.25f});
    // Captures by reference, so the goal assigned between the two frames reaches the second pass.
    // The hand's position is recorded before a goal is set, which shows the pose the pass began
    // with.
    setter->onIK = [&](Animator& a) {
        seen.push_back(end->position());
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
        a.SetIKPosition(AvatarIKGoal::RightHand, goal);
    };
    Frame();
    EXPECT_TRUE(Near(end->position(), goal, 1e-4f)) << "the goal set in the pass is used in the same frame";
    goal = FromShoulder({-0.2f, 0.1f, 0.3f});
    Frame();
    EXPECT_TRUE(Near(end->position(), goal, 1e-4f));
    ASSERT_EQ(seen.size(), 2u);
    for (const Vector3 p : seen) EXPECT_TRUE(Near(p, restEnd, 1e-5f)) << "listeners see the rest pose, not last frame's";
    EXPECT_EQ(setter->lastLayer, 0);
    EXPECT_EQ(stranger->calls, 0) << "only listeners on the animator's own object";
    EXPECT_EQ(disabled->calls, 0);
}

TEST_F(ArmRig, GoalsLastOnePassSoAnUnsetGoalLeavesTheHandAtRest) {
    ReachFor(FromShoulder({0.2f, -0.2f, 0.25f}));
    Frame();
    // Without this check the test could pass with an arm that never moved.
    ASSERT_FALSE(Near(end->position(), restEnd, 1e-3f));
    setter->onIK = nullptr;
    // Set outside the pass: the next pass starts afresh.
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKPosition(AvatarIKGoal::RightHand, FromShoulder({0, 0.3f, 0.3f}));
    Frame();
    EXPECT_TRUE(Near(end->position(), restEnd, 1e-5f));
    EXPECT_TRUE(SameRotation(end->rotation(), restEndRotation));
    // The weight of 1 set before the tick is gone: the pass cleared it, and the listener, having
    // no callback, set nothing.
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0);
}

TEST_F(ArmRig, TheRestPoseDoesNotDriftOverManyFrames) {
    const Quaternion restUpper = upper->localRotation(), restLower = lower->localRotation(), restHand = end->localRotation();
    const Vector3 fixedGoal = FromShoulder({0.1f, -0.15f, 0.35f});
    ReachFor(fixedGoal);
    Frame();
    const Quaternion firstUpper = upper->localRotation(), firstLower = lower->localRotation();
    int frame = 0;
    // Varied solves: the weight swings between 0 and 1, the goal circles about 0.39 from the
    // shoulder and the hand goes through several full turns. If each solve started from the last
    // result, small errors would add up over the 600 frames.
    setter->onIK = [&](Animator& a) {
        const float t = static_cast<float>(frame++) * 0.1f;
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.5f + 0.5f * std::sin(t * 0.7f));
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
        a.SetIKPosition(AvatarIKGoal::RightHand, FromShoulder({0.3f * std::cos(t), 0.3f * std::sin(t), 0.25f}));
        a.SetIKRotation(AvatarIKGoal::RightHand, EulerToQuaternion({20 * t, 13 * t, 7 * t}));
    };
    Frame(600);
    // The same goal as in the first frame must give the same joint rotations, whatever was solved
    // in between.
    ReachFor(fixedGoal);
    Frame();
    EXPECT_TRUE(SameRotation(upper->localRotation(), firstUpper, 1e-3f));
    EXPECT_TRUE(SameRotation(lower->localRotation(), firstLower, 1e-3f));
    setter->onIK = nullptr;
    Frame();
    EXPECT_TRUE(SameRotation(upper->localRotation(), restUpper, 1e-4f));
    EXPECT_TRUE(SameRotation(lower->localRotation(), restLower, 1e-4f));
    EXPECT_TRUE(SameRotation(end->localRotation(), restHand, 1e-4f));
}

TEST_F(ArmRig, AssigningTheRigAgainKeepsTheOriginalRestPose) {
    ReachFor(FromShoulder({-0.2f, 0.2f, 0.2f}));
    Frame();
    // If this took the current pose as the new rest pose, the hand would stay at the old goal
    // after the goal is gone.
    animator->rig(animator->rig());  // while posed
    setter->onIK = nullptr;
    Frame();
    EXPECT_TRUE(Near(end->position(), restEnd, 1e-5f));
}

TEST_F(ArmRig, LookAtTurnsTheLookBoneByItsWeight) {
    Transform* head = Bone("Head", root->transform(), {0, 0.5f, 0}, {5, -10, 0});
    const Vector3 target = head->position() + root->transform()->TransformDirection({1.0f, 0.4f, 1.2f});
    struct Case {
        const char* what;
        Vector3 axis;
        float weight;
    } cases[] = {
        {"full weight looks along forward", axes::forward, 1},
        {"half weight turns half way", axes::forward, 0.5f},
        {"no weight leaves it", axes::forward, 0},
        {"another look axis", axes::up, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorRig rig = animator->rig();
        rig.lookAtBone = head;
        rig.lookAtAxis = c.axis;
        animator->rig(rig);
        // From the second case on, this relies on the assignment above having put the head back at
        // rest. If the head still held the last case's turn, the angles would be measured from the
        // wrong start.
        const Vector3 restLook = head->rotation() * c.axis;
        setter->onIK = [&](Animator& a) {
            a.SetLookAtWeight(c.weight);
            a.SetLookAtPosition(target);
        };
        Frame();
        const Vector3 look = head->rotation() * c.axis;
        const float full = AngleBetween(restLook, target - head->position());
        // The two angles add up to the full one, so the look direction must lie on the shortest
        // arc from rest to target. With a full turn of 40 degrees, weight 0.5 would have to leave
        // 20 on either side.
        EXPECT_NEAR(AngleBetween(restLook, look), c.weight * full, 0.05f);
        EXPECT_NEAR(AngleBetween(look, target - head->position()), (1 - c.weight) * full, 0.05f);
    }
}

TEST_F(ArmRig, AChainOutOfOrderIsLeftOut) {
    AnimatorRig rig;
    rig.leftHand.upper = lower;  // the elbow is not under its "upper" bone
    rig.leftHand.lower = upper;
    rig.leftHand.end = end;
    // This rig names no right hand chain either, so once the left one is rejected nothing can move
    // the arm.
    animator->rig(rig);
    EXPECT_FALSE(animator->HasLimb(AvatarIKGoal::LeftHand));
    setter->onIK = [&](Animator& a) {
        a.SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
        a.SetIKPosition(AvatarIKGoal::LeftHand, FromShoulder({0, 0.3f, 0}));
    };
    Frame();
    EXPECT_TRUE(Near(end->position(), restEnd, 1e-6f));
}

TEST(Animator, DegenerateRigsAndGoalsNeverProduceNaN) {
    struct Case {
        const char* what;
        Vector3 elbow;  // the elbow's and the wrist's local positions
        Vector3 wrist;
        Vector3 elbowEuler;
        std::optional<Vector3> hint;  // in the root's frame
        Vector3 goal;
        // Empty where the case does not pin down an end position; the joints must still be finite.
        // The not-a-number case is compared with the rest pose instead.
        std::optional<Vector3> expectedEnd;
        Quaternion rotationGoal{1, 0, 0, 0};
        float lookAt = 0;  // look-at weight, aimed at the look bone itself
    } cases[] = {
        {"zero-length upper bone", {0, 0, 0}, {0, 0, 0.3f}, {}, {}, {0.3f, 0, 0}, Vector3{0.3f, 0, 0}},
        {"zero-length lower bone", {0, 0, 0.3f}, {0, 0, 0}, {}, {}, {0, 0.3f, 0}, Vector3{0, 0.3f, 0}},
        {"zero-length upper bone, goal on the shoulder", {0, 0, 0}, {0, 0, 0.3f}, {}, {}, {0, 0, 0}, std::nullopt},
        {"zero-length lower bone, goal on the shoulder", {0, 0, 0.3f}, {0, 0, 0}, {}, {}, {0, 0, 0}, std::nullopt},
        {"both bones zero", {0, 0, 0}, {0, 0, 0}, {}, {}, {0.2f, 0.1f, 0}, std::nullopt},
        {"goal on the shoulder", {0, 0, 0.3f}, {0, 0, 0.3f}, {0, 30, 0}, {}, {0, 0, 0}, std::nullopt},
        {"straight at rest, no hint, goal ahead", {0, 0, 0.3f}, {0, 0, 0.3f}, {}, {}, {0, 0, 0.4f}, Vector3{0, 0, 0.4f}},
        {"straight at rest, goal right behind", {0, 0, 0.3f}, {0, 0, 0.3f}, {}, {}, {0, 0, -0.5f}, Vector3{0, 0, -0.5f}},
        {"hint on the chain's line", {0, 0, 0.3f}, {0, 0, 0.3f}, {}, Vector3{0, 0, 0.2f}, {0, 0, 0.45f}, Vector3{0, 0, 0.45f}},
        {"hint on the shoulder", {0, 0, 0.3f}, {0, 0, 0.3f}, {0, 40, 0}, Vector3{0, 0, 0}, {0.2f, 0, 0.3f}, Vector3{0.2f, 0, 0.3f}},
        {"goal on the elbow", {0, 0, 0.3f}, {0, 0, 0.3f}, {0, 90, 0}, {}, {0, 0, 0.3f}, Vector3{0, 0, 0.3f}},
        {"not-a-number goal is ignored", {0, 0, 0.3f}, {0, 0, 0.3f}, {0, 40, 0}, {}, {NAN, 0, 0}, std::nullopt},
        {"zero rotation goal is ignored", {0, 0, 0.3f}, {0, 0, 0.3f}, {}, {}, {0, 0.3f, 0.3f}, Vector3{0, 0.3f, 0.3f}, {0, 0, 0, 0}},
        {"look-at point on the look bone", {0, 0, 0.3f}, {0, 0, 0.3f}, {}, {}, {0, 0.3f, 0.3f}, Vector3{0, 0.3f, 0.3f}, {1, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        // Left at the origin without rotation, so the root's frame is world space and the
        // shoulder, at local zero, is the world origin. That lets the goals be used directly as
        // world points.
        GameObject* root = GameObject::Create("Root");
        auto bone = [&](const char* name, Transform* parent, Vector3 local) {
            Transform* t = engine.world().CreateGameObject(name, parent)->transform();
            t->localPosition(local);
            return t;
        };
        Transform* upper = bone("Upper", root->transform(), {0, 0, 0});
        Transform* lower = bone("Lower", upper, c.elbow);
        lower->localEulerAngles(c.elbowEuler);
        Transform* end = bone("End", lower, c.wrist);
        Transform* head = bone("Head", root->transform(), {0, 0.5f, 0});
        const Vector3 restEnd = end->position();
        auto* setter = root->AddComponent<GoalSetter>();
        auto* animator = root->AddComponent<Animator>();
        AnimatorRig rig;
        rig.rightHand.upper = upper;
        rig.rightHand.lower = lower;
        rig.rightHand.end = end;
        if (c.hint) rig.rightHand.hint = bone("Hint", root->transform(), *c.hint);
        rig.lookAtBone = head;
        animator->rig(rig);
        setter->onIK = [&](Animator& a) {
            a.SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
            a.SetIKRotationWeight(AvatarIKGoal::RightHand, 1);
            a.SetIKPosition(AvatarIKGoal::RightHand, c.goal);
            a.SetIKRotation(AvatarIKGoal::RightHand, c.rotationGoal);
            a.SetLookAtWeight(c.lookAt);
            // The look bone's own position gives no direction to look in. The weight is 0 except
            // in the last case, so that case alone exercises it.
            a.SetLookAtPosition(head->position());
        };
        // Several frames, so a bad value kept from one solve would also show up in the next.
        for (int i = 0; i < 3; ++i) engine.Tick(kFrame);
        for (Transform* t : {upper, lower, end, head}) {
            EXPECT_TRUE(Finite(t->position())) << t->name();
            EXPECT_TRUE(Finite(t->rotation())) << t->name();
        }
        // These goals are within reach. With one bone of zero length the reach shrinks to the
        // single distance 0.3, which is where those goals lie.
        if (c.expectedEnd) EXPECT_TRUE(Near(end->position(), *c.expectedEnd, 1e-4f));
        if (std::isnan(c.goal.x)) EXPECT_TRUE(Near(end->position(), restEnd, 1e-6f)) << "an ignored goal leaves the rest pose";
    }
}

TEST(Animator, BoolParametersReadBackAndUnknownNamesReadFalse) {
    Engine engine;
    auto* animator = GameObject::Create("a")->AddComponent<Animator>();
    EXPECT_FALSE(animator->GetBool("Aim"));
    animator->SetBool("Aim", true);
    // A parameter set to false reads the same through GetBool as one that was never set.
    animator->SetBool("Reload", false);
    EXPECT_TRUE(animator->GetBool("Aim"));
    EXPECT_FALSE(animator->GetBool("Reload"));
    EXPECT_FALSE(animator->GetBool("aim")) << "names are case-sensitive";
    animator->SetBool("Aim", false);
    EXPECT_FALSE(animator->GetBool("Aim"));
}
