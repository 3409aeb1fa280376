/*
 * Checks Transform against results worked out apart from its own quaternion maths: Euler angles in
 * and out, LookAt, composition through a parent, point mapping and reparenting. The fixture holds
 * an Engine for the length of one test and hands out the transforms of newly created game objects.
 * Vectors are compared within a tolerance by Near, and angles by SameAngles, which treats the two
 * ends of a turn as equal. For a combined rotation, small double-precision matrices supply the
 * expected axes.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

// Euler output is in [0, 360), so 359.9999 and 0 are the same answer.
::testing::AssertionResult SameAngles(Vector3 actual, Vector3 expected, float tol = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // Written as a negated range test so that NaN fails too: every comparison with NaN is
        // false.
        if (!(actual[i] >= 0 && actual[i] < 360))
            return ::testing::AssertionFailure() << "component " << i << " = " << actual[i] << " is outside [0, 360)";
        // The remainder is the signed shortest way round the circle, between -180 and 180. An
        // actual 359.995 against an expected 0 gives -0.005, which passes the default tolerance of
        // 0.01.
        const float d = std::abs(std::remainder(actual[i] - expected[i], 360.0f));
        if (!(d <= tol))
            return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                                 << "), expected (" << expected.x << ", " << expected.y << ", "
                                                 << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// Plain row-major 3x3 matrices, written out by hand so the check does not lean on glm's
// quaternion maths that the transform itself uses.
using M3 = std::array<std::array<double, 3>, 3>;
constexpr double kDeg = 3.14159265358979323846 / 180;

// The signs fix the turning sense: at 90 degrees the third column is (0, -1, 0), so positive pitch
// tips +z down.
M3 Rx(double deg) {
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
}
// At 90 degrees the third column is (1, 0, 0), so positive yaw swings +z onto +x.
M3 Ry(double deg) {
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
}
// At 90 degrees the first column is (0, 1, 0), so positive roll lifts +x onto +y.
M3 Rz(double deg) {
    const double c = std::cos(deg * kDeg), s = std::sin(deg * kDeg);
    return {{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
}
// The result starts at zero because the loop accumulates into it. With column vectors, the product
// applies b first and then a.
M3 Mul(const M3& a, const M3& b) {
    M3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r[i][j] += a[i][k] * b[k][j];
    return r;
}
// Column j is where the matrix sends unit axis j, so columns 0, 1 and 2 are the rotated right, up
// and forward.
Vector3 Column(const M3& m, int j) {
    return {static_cast<float>(m[0][j]), static_cast<float>(m[1][j]), static_cast<float>(m[2][j])};
}

struct TransformScene : ::testing::Test {
    Engine engine;
    Transform* Make(const char* name) { return GameObject::Create(name)->transform(); }
};

}  // namespace

TEST_F(TransformScene, EulerAnglesTurnTheAxesTheWorldsWay) {
    struct Case {
        const char* what;
        Vector3 euler;
        Vector3 axis;
        Vector3 expected;
    } cases[] = {
        {"yaw 90 turns forward into right", {0, 90, 0}, axes::forward, axes::right},
        {"pitch 90 turns forward into down", {90, 0, 0}, axes::forward, {0, -1, 0}},
        {"roll 90 turns right into up", {0, 0, 90}, axes::right, axes::up},
        {"yaw -90 turns forward into left", {0, -90, 0}, axes::forward, {-1, 0, 0}},
    };
    Transform* t = Make("t");
    for (const Case& c : cases) {
        // One transform serves all the cases, so each relies on the setter replacing the previous
        // rotation.
        t->eulerAngles(c.euler);
        EXPECT_TRUE(Near(t->TransformDirection(c.axis), c.expected)) << c.what;
    }
}

TEST_F(TransformScene, CombinedEulerIsYawTimesPitchTimesRoll) {
    Transform* t = Make("t");
    t->eulerAngles({30, 45, 60});
    // Read from the right: roll 60 first, then pitch 30, then yaw 45. With three non-zero angles
    // another order would give different axes.
    const M3 m = Mul(Ry(45), Mul(Rx(30), Rz(60)));
    EXPECT_TRUE(Near(t->right(), Column(m, 0)));
    EXPECT_TRUE(Near(t->up(), Column(m, 1)));
    EXPECT_TRUE(Near(t->forward(), Column(m, 2)));
}

TEST_F(TransformScene, EulerAnglesReadBackInTheHalfOpenRange) {
    struct Case {
        const char* what;
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {"plain", {30, 45, 60}, {30, 45, 60}},
        {"negative input wraps", {-30, -45, -60}, {330, 315, 300}},
        {"beyond a full turn", {10, 370, 725}, {10, 10, 5}},
        // Looking straight down, yaw and roll turn about the same axis: roll folds into yaw.
        {"gimbal lock", {90, 30, 20}, {90, 10, 0}},
    };
    Transform* t = Make("t");
    for (const Case& c : cases) {
        // Wrapping takes out whole turns: -30 becomes 330, and 725 - 720 leaves 5. In the gimbal
        // case, yaw 30 less roll 20 leaves yaw 10 with roll 0.
        t->eulerAngles(c.in);
        EXPECT_TRUE(SameAngles(t->eulerAngles(), c.out)) << c.what;
        // Whatever the numbers, the pose they describe must be the one that went in.
        const Quaternion back = EulerToQuaternion(t->eulerAngles());
        // Two axes pin down the whole rotation. Comparing axes instead of quaternion components
        // also avoids a false failure, since q and -q are the same rotation.
        EXPECT_TRUE(Near(back * axes::forward, t->forward(), 1e-3f)) << c.what;
        EXPECT_TRUE(Near(back * axes::up, t->up(), 1e-3f)) << c.what;
    }
}

TEST_F(TransformScene, LookAtTurnsForwardOntoTheTarget) {
    Transform* t = Make("t");
    // Seen from the origin, the target lies equally far along +x and +z, which is a yaw of 45 with
    // no pitch.
    t->LookAt({1, 0, 1});
    EXPECT_TRUE(SameAngles(t->eulerAngles(), {0, 45, 0}));

    // Straight up is parallel to the default up: the rotation must still be a real one.
    t->LookAt({0, 5, 0});
    // The cross product of two parallel vectors is zero, and normalising that would fill the
    // quaternion with NaN.
    const Quaternion q = t->rotation();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(std::isfinite(q[i]));
    EXPECT_TRUE(Near(t->forward(), axes::up));
    // Looking straight up leaves the roll open, so right and up are only required to be
    // perpendicular, not to point a particular way.
    EXPECT_NEAR(glm::dot(t->right(), t->up()), 0, 1e-5f);
}

TEST_F(TransformScene, ChildPoseComposesThroughTheParent) {
    Transform* parent = Make("parent");
    parent->position({1, 2, 3});
    parent->eulerAngles({0, 90, 0});
    parent->localScale({2, 2, 2});
    Transform* child = Make("child");
    child->SetParent(parent, false);
    // These are set after SetParent, so they are read in the parent's space.
    child->localPosition({0, 0, 1});
    child->localEulerAngles({90, 0, 0});

    // The offset (0,0,1) is scaled to (0,0,2), turned by yaw 90 to (2,0,0), then added to (1,2,3).
    EXPECT_TRUE(Near(child->position(), {3, 2, 3}));
    // Parent yaw after child pitch: forward tips down, right turns onto -z.
    EXPECT_TRUE(Near(child->forward(), {0, -1, 0}));
    EXPECT_TRUE(Near(child->right(), {0, 0, -1}));
    EXPECT_TRUE(Near(child->lossyScale(), {2, 2, 2}));

    // Moving the parent after the child's pose was read must move the child too.
    parent->position({0, 0, 0});
    EXPECT_TRUE(Near(child->position(), {2, 0, 0}));
}

TEST_F(TransformScene, TransformPointAndItsInverseRoundTrip) {
    Transform* parent = Make("parent");
    parent->position({-4, 1, 9});
    parent->eulerAngles({30, 45, 60});
    // Uneven scale above a rotated child skews the combined mapping, so an inverse built from one
    // rotation and one scale would not round-trip.
    parent->localScale({2, 0.5f, 3});
    Transform* child = Make("child");
    child->SetParent(parent, false);
    child->localPosition({1, -1, 2});
    child->localEulerAngles({10, -20, 5});

    for (Vector3 p : {Vector3{0, 0, 0}, Vector3{0.5f, -2, 7}, Vector3{-3, 4, -1}}) {
        // Both orders are checked, local to world and back, then world to local and back.
        EXPECT_TRUE(Near(child->InverseTransformPoint(child->TransformPoint(p)), p, 1e-3f));
        EXPECT_TRUE(Near(child->TransformPoint(child->InverseTransformPoint(p)), p, 1e-3f));
    }
    // Known value: the parent maps its local (1, 0, 0) to its position plus twice its right axis.
    EXPECT_TRUE(Near(parent->TransformPoint({1, 0, 0}), parent->position() + 2.0f * parent->right()));
}

TEST_F(TransformScene, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    struct Case {
        const char* what;
        bool worldPositionStays;
    } cases[] = {{"world pose stays", true}, {"local values stay", false}};
    for (const Case& c : cases) {
        Transform* parent = Make("parent");
        parent->position({1, 2, 3});
        parent->eulerAngles({0, 90, 0});
        parent->localScale({2, 2, 2});
        Transform* child = Make("child");
        // Without a parent, world and local values coincide, so this pose serves as the starting
        // point for both cases.
        child->position({5, 0, 0});
        child->eulerAngles({0, 30, 0});

        child->SetParent(parent, c.worldPositionStays);
        EXPECT_EQ(child->parent(), parent) << c.what;
        if (c.worldPositionStays) {
            EXPECT_TRUE(Near(child->position(), {5, 0, 0})) << c.what;
            EXPECT_TRUE(SameAngles(child->eulerAngles(), {0, 30, 0})) << c.what;
            // World scale 1 under a parent scaled by 2 means the local scale had to be halved.
            EXPECT_TRUE(Near(child->lossyScale(), {1, 1, 1})) << c.what;
            // (5,0,0) - (1,2,3) = (4,-2,-3); undo yaw 90 and scale 2: (1.5, -1, 2).
            EXPECT_TRUE(Near(child->localPosition(), {1.5f, -1, 2})) << c.what;
        } else {
            EXPECT_TRUE(Near(child->localPosition(), {5, 0, 0})) << c.what;
            EXPECT_TRUE(SameAngles(child->localEulerAngles(), {0, 30, 0})) << c.what;
            // Local (5,0,0) under the parent: (1,2,3) + yaw90(2 * (5,0,0)) = (1, 2, -7).
            EXPECT_TRUE(Near(child->position(), {1, 2, -7})) << c.what;
            // Both turns are about the y axis, so they simply add: 90 + 30 = 120.
            EXPECT_TRUE(SameAngles(child->eulerAngles(), {0, 120, 0})) << c.what;
        }
    }
}

TEST(TransformParenting, KeepingTheWorldPoseUnderAFlattenedParentStaysFinite) {
    Engine engine;
    Transform* parent = GameObject::Create("flat")->transform();
    // With a scale of 0 on y, no local value can reproduce the child's world height, and dividing
    // by it would give infinity.
    parent->localScale({2, 0, 2});
    Transform* child = GameObject::Create("child")->transform();
    child->localScale({3, 3, 3});
    child->SetParent(parent, true);
    const Vector3 s = child->localScale();
    // On the axes that can be inverted, the world scale 3 is divided by the parent's 2.
    EXPECT_FLOAT_EQ(s.x, 1.5f);
    EXPECT_FLOAT_EQ(s.y, 3.0f) << "the flattened axis keeps the child's own scale";
    EXPECT_FLOAT_EQ(s.z, 1.5f);
    EXPECT_TRUE(std::isfinite(child->position().x));
}
