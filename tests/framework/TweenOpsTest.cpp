/*
 * Checks the tweens that TweenOps starts on a Transform, RotateBy and PunchScale, by ticking an
 * engine in binary-exact steps and comparing the transform with an independently computed pose.
 * The TweenOpsTest fixture supplies the engine, Make creates targets and Run advances the clock.
 * Later tests cover the returned handle: waiting on it from a routine, killing it, losing its
 * target and keeping it after its engine is gone. Tweens advance only when the engine ticks, so
 * what a test reads right after starting one shows what the call itself did.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/TweenOps.h"
#include "framework/TweenRunner.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

// Binary-exact frame times keep the end-of-tween comparisons free of clock rounding.
constexpr double kQuarter = 0.25;

// An empty component that gives the tests something to start routines on.
class Host : public Component {};

::testing::AssertionResult SameRotation(Quaternion got, Quaternion want, float tol = 1e-5f) {
    if (glm::dot(got, want) < 0) want = -want;  // q and -q are the same rotation
    // Compared component by component once the signs agree, so the tolerance bounds each of w, x,
    // y and z rather than an angle.
    const Quaternion d = got - want;
    if (std::abs(d.w) <= tol && std::abs(d.x) <= tol && std::abs(d.y) <= tol && std::abs(d.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.w << ", " << got.x << ", " << got.y << ", " << got.z
                                         << "), expected (" << want.w << ", " << want.x << ", " << want.y << ", "
                                         << want.z << ")";
}

struct TweenOpsTest : ::testing::Test {
    Engine engine;

    Transform* Make(const std::string& name, Transform* parent = nullptr) {
        return engine.world().CreateGameObject(name, parent)->transform();
    }
    // With the default step, four frames make one second, so a one-second tween ends in the
    // fourth.
    void Run(int frames, double step = kQuarter) {
        for (int i = 0; i < frames; ++i) engine.Tick(step);
    }
};

// Notes the frame it wakes in and, if the target still lives, the rotation it finds.
Routine AwaitThenNote(TweenHandle tween, Handle<Transform> target, std::optional<Quaternion>& seenAtResume,
                      std::int64_t& resumedFrame, Engine& engine) {
    co_await tween.WaitForCompletion();
    resumedFrame = engine.time().frameCount();
    // The wait also ends when the target is destroyed, so the handle is tested before it is
    // followed.
    if (target) seenAtResume = target->localRotation();
}

}  // namespace

// ---- RotateBy ----

TEST_F(TweenOpsTest, RotateByTurnsLinearlyOnTopOfTheStartRotationAndEndsExactly) {
    struct Case {
        const char* name;
        // Left empty, the row gets no parent and its local rotation is its world rotation.
        std::optional<Vector3> parentEuler;
        Vector3 startEuler;
        // Need not have unit length: {0, 2, 0} must turn by the same angle as {0, 1, 0}.
        Vector3 axis;
        float degrees;
        Space space;
    };
    // Whole turns and more are here because their end pose hides the path. A 360 degree flip
    // starts and ends on the same rotation, so blending between those two poses would not move at
    // all, while the quarters must show 90, 180 and 270 degrees. At 540 degrees each quarter adds
    // 135.
    const Case cases[] = {
        {"a row's flip about the world x axis", std::nullopt, {0, 30, 0}, axes::right, 360, Space::World},
        {"world axis under a turned parent", Vector3{0, 90, 20}, {10, 0, 0}, axes::right, 90, Space::World},
        {"own axis under a turned parent", Vector3{0, 90, 20}, {10, 0, 0}, axes::right, 90, Space::Self},
        {"unnormalised axis, backwards", std::nullopt, {0, 0, 45}, {0, 2, 0}, -120, Space::Self},
        {"more than one turn", std::nullopt, {5, 0, 0}, axes::up, 540, Space::World},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Transform* parent = nullptr;
        if (c.parentEuler) {
            parent = Make("parent");
            parent->eulerAngles(*c.parentEuler);
        }
        Transform* row = Make("row", parent);
        Transform* reference = Make("reference", parent);
        row->localEulerAngles(c.startEuler);
        // Read before the tween starts, since it is the base from which each expected pose is
        // rebuilt.
        const Quaternion start = row->localRotation();

        const TweenHandle tween = TweenOps::RotateBy(row, c.axis, c.degrees, 1.0f, c.space);
        // Each quarter second the row must sit where one Rotate call by that share would put it.
        for (int quarter = 1; quarter <= 4; ++quarter) {
            EXPECT_TRUE(tween.isPlaying()) << "before quarter " << quarter;
            Run(1);
            // Reset each time, so the expected pose is one turn from the start and not a sum of
            // earlier ones. In the 540 degree case the second quarter is a single turn of 270.
            reference->localRotation(start);
            reference->Rotate(c.axis, c.degrees * static_cast<float>(quarter) / 4, c.space);
            EXPECT_TRUE(SameRotation(row->rotation(), reference->rotation())) << "quarter " << quarter;
        }
        EXPECT_FALSE(tween.isPlaying());
        EXPECT_TRUE(SameRotation(row->localRotation(), reference->localRotation(), 1e-6f));
        // Three frames past the end would show a tween that keeps adding to its target.
        Run(3);
        EXPECT_TRUE(SameRotation(row->localRotation(), reference->localRotation(), 1e-6f)) << "moved after the end";
    }
}

TEST_F(TweenOpsTest, WorldAndOwnAxisTurnsDifferUnderATurnedParent) {
    Transform* parent = Make("parent");
    parent->eulerAngles({0, 90, 0});  // the parent's own x axis points down world -z
    Transform* aboutWorldX = Make("world", parent);
    Transform* aboutOwnX = Make("self", parent);

    TweenOps::RotateBy(aboutWorldX, axes::right, 90, 0.5f, Space::World);
    TweenOps::RotateBy(aboutOwnX, axes::right, 90, 0.5f, Space::Self);
    // Two quarter-second frames cover the whole 0.5 s, so the axes below are read at the full 90
    // degrees.
    Run(2);

    // About world x: up (0, 1, 0) goes to +z and the object's right (world -z) to +y.
    EXPECT_TRUE(Near(aboutWorldX->up(), {0, 0, 1}));
    EXPECT_TRUE(Near(aboutWorldX->right(), {0, 1, 0}));
    // About its own x, which is world -z: up goes to +x and the right stays put.
    EXPECT_TRUE(Near(aboutOwnX->up(), {1, 0, 0}));
    EXPECT_TRUE(Near(aboutOwnX->right(), {0, 0, -1}));
}

TEST_F(TweenOpsTest, GameClockStretchesTweensUnlessTheyIgnoreTheTimeScale) {
    struct Case {
        float timeScale;
        bool ignoreTimeScale;
        // Half a real second, times the time scale unless it is ignored, over the 1 s duration. At
        // scale 0.5 that is 0.25, or 25 of the 100 degrees; at scale 0 with the scale ignored it
        // is still 0.5.
        float shareAfterHalfASecond;
    };
    const Case cases[] = {
        {1, false, 0.5f}, {0.5f, false, 0.25f}, {0, false, 0}, {0.5f, true, 0.5f}, {0, true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", ignore " << c.ignoreTimeScale);
        engine.time().timeScale(c.timeScale);
        // A new row per case, because the tween of an earlier case can still be unfinished and
        // goes on turning its own row.
        Transform* row = Make("row");
        TweenOptions options;
        options.ignoreTimeScale = c.ignoreTimeScale;
        TweenOps::RotateBy(row, axes::up, 100, 1.0f, Space::World, options);
        Run(2);
        const float degrees = 100 * c.shareAfterHalfASecond;
        EXPECT_TRUE(SameRotation(row->rotation(), glm::angleAxis(glm::radians(degrees), axes::up)));
    }
}

TEST_F(TweenOpsTest, AnEaseShapesTheMiddleButNotTheEnd) {
    Transform* row = Make("row");
    TweenOptions options;
    options.ease = AnimationCurve::Linear(0, 0, 1, 2);  // twice as far at every moment, 2 at the end
    TweenOps::RotateBy(row, axes::up, 40, 1.0f, Space::World, options);
    // At 0.25 s the curve gives 0.5, so 20 of the 40 degrees are done.
    Run(1);
    EXPECT_TRUE(SameRotation(row->rotation(), glm::angleAxis(glm::radians(20.0f), axes::up)));
    Run(3);
    // Following the curve to its last key would give 80 degrees. The tween must end on the
    // requested 40 whatever the ease returns there.
    EXPECT_TRUE(SameRotation(row->rotation(), glm::angleAxis(glm::radians(40.0f), axes::up), 1e-6f));
}

// ---- PunchScale ----

TEST_F(TweenOpsTest, PunchScaleSwingsAroundTheOriginalAndReturnsToItExactly) {
    struct Case {
        int vibrato;
        float elasticity;
        int positivePeaks;
        float maxAt;      // share of the duration where the largest swing peaks
        float minShare;   // the deepest swing past the original, as a share of the punch
        float minAt;      // where it bottoms out; < 0 when it never goes below the original
    };
    // The expected numbers follow from vibrato v and elasticity e. The top comes at 1/(4v) of the
    // duration and the deepest dip at 3/(4v), with depth e * (1 - 1/(2v)). For v = 3 and e = 0.5
    // that is 1/12, 1/4 and 0.5 * 5/6.
    const Case cases[] = {
        {1, 1, 1, 0.25f, -0.5f, 0.75f},             // the level icon's punch
        {3, 0.5f, 3, 1.0f / 12, -0.5f * 5 / 6, 0.25f},
        {2, 0, 2, 1.0f / 8, 0, -1},                 // no elasticity: never dips below
        {10, 1, 10, 1.0f / 40, -0.95f, 3.0f / 40},  // the usual defaults
    };
    const Vector3 original{0.05f, 2, 3};  // a small x keeps a near-miss at the end visible
    const Vector3 punch{0.2f, 0.2f, 0};
    // 512 steps of 1/256 s add up to exactly 2 s, the length of the punch, so the last frame is
    // the end frame.
    constexpr double kStep = 1.0 / 256;
    constexpr int kFrames = 512;  // 2 s
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "vibrato " << c.vibrato << ", elasticity " << c.elasticity);
        Transform* icon = Make("icon");
        icon->localScale(original);
        const TweenHandle tween = TweenOps::PunchScale(icon, punch, 2.0f, c.vibrato, c.elasticity);

        std::vector<float> share;  // x offset over the punch, frame by frame
        for (int frame = 1; frame <= kFrames; ++frame) {
            Run(1, kStep);
            const Vector3 s = icon->localScale();
            // The first swing is the largest and may reach the full punch but not pass it.
            ASSERT_LE(s.x, original.x + punch.x) << "frame " << frame;
            ASSERT_EQ(s.z, original.z) << "a zero punch component must not move";
            // The tolerance is for float rounding: the same offset is added to 2 on y but to 0.05
            // on x.
            EXPECT_NEAR(s.y - original.y, s.x - original.x, 1e-5f) << "both punched components swing together";
            share.push_back((s.x - original.x) / punch.x);
        }
        EXPECT_FALSE(tween.isPlaying());
        EXPECT_EQ(icon->localScale(), original);

        int maxFrame = 0, minFrame = 0, peaks = 0;
        for (int i = 0; i < kFrames; ++i) {
            if (share[i] > share[maxFrame]) maxFrame = i;
            if (share[i] < share[minFrame]) minFrame = i;
            // Strictly above the frame before but only at least equal to the one after, so a top
            // shared by two equal frames counts once. The index checks keep both neighbours inside
            // the vector.
            const bool peak = i > 0 && i + 1 < kFrames && share[i] > share[i - 1] && share[i] >= share[i + 1];
            if (peak && share[i] > 0) ++peaks;
        }
        // Entry 0 was recorded after the first tick, so index i stands for frame i + 1.
        const auto at = [&](int index) { return static_cast<float>(index + 1) / kFrames; };
        constexpr float kOneFrame = 1.0f / kFrames;
        EXPECT_EQ(peaks, c.positivePeaks);
        EXPECT_NEAR(share[maxFrame], 1.0f, 0.005f);
        // A peak can fall between two frames. With vibrato 10 it is due at 512 / 40 = 12.8 frames,
        // hence the allowance of one frame here and the small one on its height.
        EXPECT_NEAR(at(maxFrame), c.maxAt, kOneFrame);
        EXPECT_NEAR(share[minFrame], c.minShare, 0.005f);
        if (c.minAt >= 0) EXPECT_NEAR(at(minFrame), c.minAt, kOneFrame);
    }
}

// ---- Waiting, killing, losing the target ----

TEST_F(TweenOpsTest, ARoutineWaitingForATweenResumesInTheFrameItEnds) {
    Host* host = Make("host")->gameObject()->AddComponent<Host>();
    Transform* row = Make("row");
    std::optional<Quaternion> seen;
    std::int64_t resumedFrame = -1;
    const std::int64_t startFrame = engine.time().frameCount();
    const TweenHandle flip = TweenOps::RotateBy(row, axes::right, 360, 1.0f);
    host->StartCoroutine(AwaitThenNote(flip, row, seen, resumedFrame, engine));

    // At 0.75 s of the 1 s tween the routine must still be waiting.
    Run(3);
    EXPECT_EQ(resumedFrame, -1) << "resumed before the tween ended";
    Run(1);
    ASSERT_TRUE(seen);
    EXPECT_EQ(resumedFrame, startFrame + 4);
    // A full turn may end on either sign of the identity quaternion, and SameRotation accepts
    // both.
    EXPECT_TRUE(SameRotation(*seen, Quaternion{1, 0, 0, 0}, 1e-6f)) << "the end value is written before it resumes";
}

TEST_F(TweenOpsTest, KillingOrLosingTheTargetStopsTheTweenAndWakesItsWaiter) {
    enum class Stop { Kill, DestroyTarget, DestroyParent, DeactivateTarget };
    struct Case {
        const char* name;
        Stop how;
        bool keepsPlaying;
    };
    const Case cases[] = {
        {"killed", Stop::Kill, false},
        {"target destroyed", Stop::DestroyTarget, false},
        {"parent destroyed", Stop::DestroyParent, false},
        // A panel closed mid-flip must still land its rows on their end pose.
        {"target deactivated", Stop::DeactivateTarget, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host* host = Make("host")->gameObject()->AddComponent<Host>();
        Transform* parent = Make("panel");
        Transform* row = Make("row", parent);
        const Vector3 original = row->localScale();
        TweenHandle turn = TweenOps::RotateBy(row, axes::right, 180, 1.0f);
        TweenHandle punch = TweenOps::PunchScale(row, {0.2f, 0.2f, 0}, 1.0f, 1, 1);
        std::optional<Quaternion> seen;
        std::int64_t resumedFrame = -1;
        host->StartCoroutine(AwaitThenNote(turn, row, seen, resumedFrame, engine));
        // One quarter in, the turn stands at 45 degrees and a punch of vibrato 1 is at its top, so
        // both values differ from the start and from the end. A jump to either would show.
        Run(1);
        // The raw row pointer must not be followed once the object is destroyed. The handle can
        // still be asked whether it lives.
        const Handle<Transform> rowHandle(row);
        const Quaternion rotationThen = row->localRotation();
        const Vector3 scaleThen = row->localScale();

        switch (c.how) {
            case Stop::Kill:
                turn.Kill();
                punch.Kill();
                EXPECT_FALSE(turn.isPlaying()) << "a kill takes effect at once";
                break;
            case Stop::DestroyTarget:
                engine.world().Destroy(row->gameObject());
                break;
            case Stop::DestroyParent:
                engine.world().Destroy(parent->gameObject());
                break;
            case Stop::DeactivateTarget:
                row->gameObject()->SetActive(false);
                break;
        }
        // One more second, enough for the remaining 0.75 s of a tween that keeps playing.
        Run(4);

        EXPECT_FALSE(turn.isPlaying());
        EXPECT_FALSE(punch.isPlaying());
        EXPECT_NE(resumedFrame, -1) << "the waiting routine must wake";
        // Both tweens shared this engine's runner, so a track left behind by either one, or by an
        // earlier case, would be counted.
        EXPECT_EQ(TweenRunner::For(engine).trackCount(), 0u) << "the runner must let go of its tracks";
        if (c.keepsPlaying) {
            EXPECT_TRUE(SameRotation(row->localRotation(), glm::angleAxis(glm::radians(180.0f), axes::right), 1e-6f));
            EXPECT_EQ(row->localScale(), original);
        } else if (Transform* alive = rowHandle.get()) {
            EXPECT_EQ(alive->localRotation(), rotationThen) << "a killed tween must leave the value where it was";
            EXPECT_EQ(alive->localScale(), scaleThen);
        }
        Run(2);  // and nothing touches the dead target afterwards (ASan)
    }
}

TEST(TweenOpsHandles, OutliveTheirEngineAndANewEngineGetsItsOwnRunner) {
    // Declared outside the loop so that it outlives each engine. In round 0 it is still a default
    // handle, and asking or killing that must do nothing either.
    TweenHandle leftOver;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Engine engine;
        EXPECT_FALSE(leftOver.isPlaying()) << "a handle into a finished engine plays nothing";
        leftOver.Kill();
        Transform* row = engine.world().CreateGameObject("row")->transform();
        leftOver = TweenOps::RotateBy(row, axes::up, 90, 1.0f);
        for (int i = 0; i < 2; ++i) engine.Tick(kQuarter);
        EXPECT_TRUE(leftOver.isPlaying());
        // The round ends with the tween half done, 45 of 90 degrees, so the handle it leaves
        // behind belonged to a tween still in progress when its engine went.
        EXPECT_TRUE(SameRotation(row->rotation(), glm::angleAxis(glm::radians(45.0f), axes::up)));
    }
    EXPECT_FALSE(leftOver.isPlaying());
    leftOver.Kill();
}

TEST_F(TweenOpsTest, ZeroLengthTweensJumpToTheirEndAndMissingTargetsDoNothing) {
    Transform* row = Make("row");
    row->localScale({2, 2, 2});
    // No tick happens before these checks: the call itself must write the end value and return a
    // handle that is not playing.
    EXPECT_FALSE(TweenOps::RotateBy(row, axes::up, 90, 0).isPlaying());
    EXPECT_TRUE(SameRotation(row->rotation(), glm::angleAxis(glm::radians(90.0f), axes::up), 1e-6f));
    // A punch ends where it began, so a negative duration must leave the scale at 2 on each axis.
    EXPECT_FALSE(TweenOps::PunchScale(row, {1, 1, 1}, -1, 1, 1).isPlaying());
    EXPECT_EQ(row->localScale(), Vector3(2, 2, 2));

    const Quaternion before = row->localRotation();
    // A zero axis gives no direction to turn about, so this counts as nothing to do, like a null
    // target.
    EXPECT_FALSE(TweenOps::RotateBy(row, {0, 0, 0}, 90, 1).isPlaying());
    EXPECT_FALSE(TweenOps::RotateBy(nullptr, axes::up, 90, 1).isPlaying());
    EXPECT_FALSE(TweenOps::PunchScale(nullptr, {1, 1, 1}, 1).isPlaying());
    Run(4);
    EXPECT_EQ(row->localRotation(), before);
}
