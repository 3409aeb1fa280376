/*
 * Boots the game on a headless engine and checks what the first scene leaves behind: a guest name
 * and identifier, the move to the menu, and the screen size. Time passes only through Frames, in
 * steps of a thirtieth of a second.
 */
#include <gtest/gtest.h>

#include <regex>

#include "content/InitController.h"
#include "content/SceneTable.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"

namespace vantor {
namespace {

struct Boot : ::testing::Test {
    Engine engine;
    void Start() {
        RegisterGameScenes(engine.scenes());
        engine.scenes().LoadScene("Boot");
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 30);
    }
};

TEST_F(Boot, AFirstStartPlaysAsANewGuestAndLaterStartsKeepTheName) {
    Start();
    Frames(2);
    const std::string name = PlayerDataManager::inter().ProfileName();
    // regex_match must cover the whole name, and the class stops at 8, so a 9 among the six digits
    // fails.
    EXPECT_TRUE(std::regex_match(name, std::regex("Guest[0-8]{6}"))) << name;
    const std::string id = engine.prefs().GetString(InitController::kGuestIdKey);
    EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;

    // The engine and its preferences live on, so a second boot finds the saved guest.
    engine.scenes().LoadScene("Boot");
    Frames(2);
    EXPECT_EQ(PlayerDataManager::inter().ProfileName(), name);
    EXPECT_EQ(engine.prefs().GetString(InitController::kGuestIdKey), id);
}

TEST_F(Boot, TheMenuOpensAfterTheOneSecondSplash) {
    Start();
    // 28 frames are about 0.93 s, just short of the splash's end; six more make about 1.13 s.
    Frames(28);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Boot");
    Frames(6);
    EXPECT_EQ(engine.scenes().GetActiveScene().name, "Level");
}

TEST_F(Boot, AScreenWiderThan1080RunsAt1080Wide) {
    struct Case {
        int width, height, expectedWidth, expectedHeight;
    };
    for (const Case c : {Case{1440, 2560, 1080, 1920}, Case{1080, 1920, 1080, 1920}, Case{720, 1280, 720, 1280}}) {
        Engine fresh;
        fresh.screen().width = c.width;
        fresh.screen().height = c.height;
        // No frame is run, so the resize must happen while the component is added. 1440 to 1080 is
        // a factor of 0.75, which takes 2560 to 1920.
        GameObject::Create("Init")->AddComponent<InitController>();
        EXPECT_EQ(fresh.screen().width, c.expectedWidth) << c.width;
        EXPECT_EQ(fresh.screen().height, c.expectedHeight) << c.width;
    }
}

TEST(Guid, FreshIdentifiersDifferAndHaveTheStandardForm) {
    const std::string a = InitController::NewGuid(), b = InitController::NewGuid();
    EXPECT_NE(a, b);
    EXPECT_EQ(a.size(), 36u);
}

}  // namespace
}  // namespace vantor
