// The achievements tab and the rank-up panel in a real window at both sizes, checked by what
// must be visible and kept under the build's screenshots/ folder. Both are sample scenes with
// made-up progress: three rows to claim, two in progress; a rank-up from 2 to 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

bool IsGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsGold(Rgb p) { return p.r > 0.75f && p.g > 0.5f && p.g < 0.9f && p.b < 0.35f; }
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.45f && p.b < 0.45f; }
bool IsDark(Rgb p) { return p.luma() < 0.3f; }
// The menu under a modal's dimmer; the sky and panels there are far lighter undimmed.
bool IsDimmed(Rgb p) { return p.luma() < 0.45f; }

// Heights on the 1080 x 1920 canvas, from its top edge, as fractions of the picture from
// its bottom edge.
float FromTop(float canvasUnits) { return 1.0f - canvasUnits / 1920.0f; }

class AchievementsWindow : public GameWindowFixture {};

TEST_P(AchievementsWindow, TheTabListsClaimableRowsFirstWithGreenButtonsAndGoldRims) {
    const RgbaImage image = ShootScene("achievements", 90);
    ASSERT_EQ(image.width, GetParam().width);
    // Rows are 216 tall every 240 from 448, from 48 to 1032 across; claim buttons span
    // 768..1008, progress bars 273..567.
    const float buttonX0 = 790 / 1080.0f, buttonX1 = 990 / 1080.0f;
    for (int row = 0; row < 3; ++row) {
        const float top = 448 + 240.0f * static_cast<float>(row);
        EXPECT_GT(Share(image, buttonX0, FromTop(top + 150), buttonX1, FromTop(top + 66), IsGreen), 0.45f)
            << "claimable row " << row;
    }
    for (int row = 3; row < 5; ++row) {
        const float top = 448 + 240.0f * static_cast<float>(row);
        EXPECT_LT(Share(image, buttonX0, FromTop(top + 150), buttonX1, FromTop(top + 66), IsGreen), 0.05f)
            << "row in progress " << row;
        // Its dark plate behind the text.
        EXPECT_GT(Share(image, 270 / 1080.0f, FromTop(top + 110), 600 / 1080.0f, FromTop(top + 100), IsDark), 0.3f);
    }
    // The gold rims meet in the gap between the first two rows.
    EXPECT_GT(Share(image, 0.2f, FromTop(686), 0.6f, FromTop(668), IsGold), 0.4f);
    // The hits row's bar is green to 62 % (31 of 50), the two-star row's empty.
    const float hitsBar = 448 + 240 * 3 + 162, twoStarBar = hitsBar + 240;
    EXPECT_GT(Share(image, 290 / 1080.0f, FromTop(hitsBar + 8), 430 / 1080.0f, FromTop(hitsBar - 8), IsGreen), 0.9f);
    EXPECT_LT(Share(image, 480 / 1080.0f, FromTop(hitsBar + 8), 550 / 1080.0f, FromTop(hitsBar - 8), IsGreen), 0.05f);
    EXPECT_LT(Share(image, 290 / 1080.0f, FromTop(twoStarBar + 8), 550 / 1080.0f, FromTop(twoStarBar - 8), IsGreen), 0.05f);
    // The marker on the tab: something can be claimed.
    EXPECT_GT(Share(image, 0.0f, 0.0f, 0.6f, 0.1f, IsRed), 0.003f);
}

TEST_P(AchievementsWindow, TheRankUpPanelShowsTheRewardOverADimmedMenu) {
    const RgbaImage image = ShootScene("rankup", 90);
    ASSERT_EQ(image.width, GetParam().width);
    // The panel (840 x 1104) in the middle: its green claim button at the bottom, the gold
    // rank number and the coin reward above it.
    EXPECT_GT(Share(image, 0.35f, FromTop(1400), 0.65f, FromTop(1320), IsGreen), 0.6f);
    EXPECT_GT(Share(image, 0.4f, FromTop(1030), 0.6f, FromTop(950), IsGold), 0.08f);
    EXPECT_GT(Share(image, 0.28f, FromTop(1180), 0.4f, FromTop(1120), IsGold), 0.2f) << "the coin";
    // Beside the panel the menu is dimmed.
    EXPECT_GT(Share(image, 0.0f, 0.35f, 0.08f, 0.65f, IsDimmed), 0.9f);
}

VANTOR_AT_BOTH_WINDOW_SIZES(AchievementsWindow);

}  // namespace
