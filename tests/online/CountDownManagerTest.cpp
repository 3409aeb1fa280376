// The bot battle's turn clock: what the HUD shows and when the turn ends.
#include <gtest/gtest.h>

#include "online/CountDownManager.h"
#include "platform/core/Core.h"
#include "platform/ui/Text.h"

namespace vantor::test {
namespace {

// Clock and label live in an engine of their own, and time moves only when Seconds ticks it.
struct CountDownManagerTest : ::testing::Test {
    Engine engine;
    CountDownManager* clock = nullptr;
    Text* label = nullptr;

    CountDownManagerTest() {
        label = GameObject::Create("Seconds")->AddComponent<Text>();
        clock = GameObject::Create("CountDownManager")->AddComponent<CountDownManager>();
        clock->stop = true;  // idle until a turn starts it
    }
    // Runs frames of 1/30 s. Adding 0.5 before the cast rounds to the nearest frame, so a product
    // a hair under a whole number does not lose one.
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 30 + 0.5); ++i) engine.Tick(1.0 / 30);
    }
};

TEST_F(CountDownManagerTest, ShowsTheWholeSecondsLeftWithTwoDigitsAndStopsAtZero) {
    clock->startTimer(20, label);
    EXPECT_EQ(label->text(), "20") << "shown at once";
    struct Step {
        double after;  // seconds since the start
        const char* shown;
        bool stopped;
    };
    // The display rounds to the nearest second: 12.2 s left show as 12, 7.1 as 07, and 0.2 as 00
    // while the clock still runs. It stops once the full 20 s have passed.
    const std::vector<Step> steps = {{0.5, "20", false}, {7.8, "12", false}, {12.9, "07", false},
                                     {19.8, "00", false}, {20.5, "00", true}};
    double elapsed = 0;
    for (const Step& s : steps) {
        // The table gives times since the start, so only the difference from the step before is
        // played.
        Seconds(s.after - elapsed);
        elapsed = s.after;
        SCOPED_TRACE(s.after);
        EXPECT_EQ(label->text(), s.shown);
        EXPECT_EQ(clock->stop, s.stopped);
    }
    EXPECT_EQ(clock->seconds, 0);
    label->text("left alone");
    Seconds(2);
    EXPECT_EQ(label->text(), "left alone") << "a stopped clock shows nothing more";
}

TEST_F(CountDownManagerTest, ARestartBeginsTheTurnAfreshAndAnIdleClockDoesNotRun) {
    Seconds(30);
    EXPECT_EQ(clock->timeLeft, 20) << "idle";
    clock->startTimer(20, label);
    Seconds(15);
    // Without a fresh start, 15 + 10 s would have run past the 20 s turn; with it, 10 s are left.
    clock->startTimer(20);  // the next turn, on the same text
    Seconds(10);
    EXPECT_FALSE(clock->stop);
    EXPECT_EQ(label->text(), "10");
    EXPECT_NEAR(clock->timeLeft, 10, 0.1);
}

}  // namespace
}  // namespace vantor::test
