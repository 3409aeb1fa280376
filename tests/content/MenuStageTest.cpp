#include <gtest/gtest.h>

#include "content/SceneTable.h"
#include "platform/core/Core.h"

using namespace vantor;

namespace {

// The game's own scene table on a headless engine, driven by taps in window pixels.
struct GameFlow : ::testing::Test {
    Engine engine;
    void SetUp() override {
        RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene("Boot");
        Frames(40);  // the boot's one-second splash, then the menu
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 30);
    }
    // Canvas units are window pixels × 2 on the default 540 × 960 window.
    void Tap(Vector2 canvasPoint) {
        const Vector2 p = canvasPoint * 0.5f;
        engine.input().QueuePointerDown(p);
        Frames(1);
        engine.input().QueuePointerUp(p);
        Frames(2);
    }
    std::string scene() { return engine.scenes().GetActiveScene().name; }
};

constexpr Vector2 kRangeButton{540, 960 - 120};
constexpr Vector2 kExitButton{540, 960 - 360};

}  // namespace

TEST_F(GameFlow, BootOpensTheMenuWhoseButtonsLeadToTheRangeAndOut) {
    ASSERT_EQ(scene(), "Level");
    Tap({540, 1700});  // the sky: nothing happens
    EXPECT_EQ(scene(), "Level");
    Tap(kRangeButton);
    EXPECT_EQ(scene(), "showcase");

    engine.input().QueueBackKey();
    Frames(2);
    EXPECT_EQ(scene(), "Level") << "back leaves the range for the menu";

    EXPECT_FALSE(engine.application().quitRequested);
    Tap(kExitButton);
    EXPECT_TRUE(engine.application().quitRequested);
}

TEST_F(GameFlow, BackOnTheMenuQuits) {
    engine.input().QueueBackKey();
    Frames(1);
    EXPECT_TRUE(engine.application().quitRequested);
}
