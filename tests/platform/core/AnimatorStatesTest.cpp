// The animator's bool-driven states: a reward button that pulses while "play" is set and
// settles back to its rest pose when it is cleared.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Animator.h"
#include "platform/core/Core.h"

using namespace vantor;

namespace {

// A power of two, so adding up frame times stays exact: 16 frames are 0.5 seconds with no
// rounding.
constexpr double kFrame = 1.0 / 32.0;

struct AnimatorStates : ::testing::Test {
    Engine engine;
    GameObject* button = nullptr;
    Animator* animator = nullptr;
    void SetUp() override {
        button = GameObject::Create("RewardButton");
        // A rest scale other than 1 tells a return to the rest pose apart from a reset to identity
        // scale.
        button->transform()->localScale({2, 2, 2});
        animator = button->AddComponent<Animator>();
        animator->AddState("idle");
        // Grows by the time spent in the state, so the test can read the state's clock.
        animator->AddState("play", [](Transform& t, const Animator::Pose& rest, float seconds) {
            t.localScale(rest.localScale * (1 + seconds));
        });
        // The arguments are the state to leave, the state to enter, the parameter and the value it
        // must have. "play" names both a state and a parameter here.
        animator->AddTransition("idle", "play", "play", true);
        animator->AddTransition("play", "idle", "play", false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
    float scale() const { return button->transform()->localScale().x; }
};

TEST_F(AnimatorStates, TheParameterMovesBetweenStatesAndTheRestPoseComesBack) {
    Frames(3);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_FLOAT_EQ(scale(), 2);

    animator->SetBool("play", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "play");
    EXPECT_FLOAT_EQ(scale(), 2) << "the state's first frame is its time 0";
    // The clock now reads 16 / 32 = 0.5, so the scale is 2 * (1 + 0.5) = 3.
    Frames(16);
    EXPECT_NEAR(animator->stateTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(scale(), 3, 1e-3f);

    animator->SetBool("play", false);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "idle");
    EXPECT_FLOAT_EQ(scale(), 2) << "a state without motion puts the rest pose back";

    animator->SetBool("play", true);
    // The first frame enters the state at time 0 and the second adds one frame. A clock that
    // carried on would read above 0.5.
    Frames(2);
    EXPECT_NEAR(animator->stateTime(), static_cast<float>(kFrame), 1e-5f) << "re-entering starts the clock again";
}

TEST_F(AnimatorStates, AnyStateTransitionsAndUnknownStatesOrParameters) {
    animator->AddTransition("", "gone", "play", true);  // no such state: never taken
    animator->AddState("celebrate", [](Transform& t, const Animator::Pose& rest, float) {
        t.localScale(rest.localScale * 3.0f);
    });
    animator->AddTransition("", "celebrate", "won", true);
    animator->SetBool("play", true);
    // The transition to "gone" has the same condition and was added to the same animator, yet it
    // must not block the one to "play".
    Frames(2);
    EXPECT_EQ(animator->currentState(), "play");
    animator->SetBool("won", true);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "celebrate") << "from any state";
    EXPECT_FLOAT_EQ(scale(), 6);
    // "won" is still set. Re-entering on each frame would hold the clock at 0, whereas three
    // frames after entry give 3 / 32, about 0.094.
    Frames(3);
    EXPECT_EQ(animator->currentState(), "celebrate") << "an any-state transition does not re-enter its own state";
    EXPECT_GT(animator->stateTime(), 0.05f);
    EXPECT_FALSE(animator->GetBool("never set"));
}

TEST(AnimatorStatesWithoutStates, ParametersAloneMoveNothing) {
    Engine engine;
    GameObject* go = GameObject::Create("Plain");
    go->transform()->localScale({1.5f, 1.5f, 1.5f});
    auto* animator = go->AddComponent<Animator>();
    // No state or transition uses this parameter, so the tick must neither pick a state nor write
    // the scale.
    animator->SetBool("play", true);
    engine.Tick(kFrame);
    EXPECT_TRUE(animator->currentState().empty());
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.5f);
}

}  // namespace
