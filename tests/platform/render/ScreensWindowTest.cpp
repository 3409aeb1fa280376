// The menu and the result screen as a player sees them in a real window, at both sizes,
// checked by what must be visible and kept under the build's screenshots/ folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace vantor;
using namespace vantor::test;

namespace {

bool IsTabGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }

class ScreensWindow : public GameWindowFixture {};

TEST_P(ScreensWindow, TheMenuShowsTheLevelSelectUnderTheTopBarWithTheLevelsTabCurrent) {
    // A returning player: the welcome page was seen.
    SqlitePreferenceStore::Open(folder.Path() / "data" / "prefs.sqlite")->SetInt("challengebtn", 1);
    const RgbaImage menu = Shoot(75, {}, "menu");
    ASSERT_EQ(menu.width, GetParam().width);
    // The current tab, bottom left, is green; the top bar is dark.
    EXPECT_GT(Share(menu, 0.0f, 0.0f, 0.3f, 0.08f, IsTabGreen), 0.3f);
    EXPECT_GT(Share(menu, 0.3f, 0.92f, 0.6f, 1.0f, [](Rgb p) { return p.luma() < 0.35f; }), 0.4f);
    // The level grid: seven locked levels with their gold padlocks across the middle.
    EXPECT_GT(Share(menu, 0.05f, 0.2f, 0.95f, 0.5f, IsGold), 0.01f);
}

TEST_P(ScreensWindow, TheLevelCompleteScreenShowsItsStarsAndButtons) {
    const RgbaImage result = Shoot(60, {"--scene", "resultscomplete"}, "level_complete");
    ASSERT_EQ(result.width, GetParam().width);
    // Gold stars in the panel's upper half.
    EXPECT_GT(Share(result, 0.15f, 0.6f, 0.85f, 0.78f, IsGold), 0.015f);
}

VANTOR_AT_BOTH_WINDOW_SIZES(ScreensWindow);

}  // namespace
