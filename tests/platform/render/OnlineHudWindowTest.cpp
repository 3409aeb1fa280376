// The online match HUD as a player sees it in a real window, at both sizes: the notice of a
// lost opponent before and after its home button appears, and the emoji panel open with the
// opponent's face in its bubble. Checked by sampled colours, kept under screenshots/.
#include <gtest/gtest.h>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

bool IsGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.5f && p.b < 0.5f; }
bool IsBlue(Rgb p) { return p.b > 0.7f && p.r < 0.5f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }
bool IsCream(Rgb p) { return p.r > 0.9f && p.g > 0.88f && p.b > 0.82f; }

class OnlineHudWindow : public GameWindowFixture {};

TEST_P(OnlineHudWindow, TheLostOpponentNoticeOffersHomeOnlyAfterTheWait) {
    // Two seconds in, then eleven.
    const RgbaImage early = Shoot(60, {"--scene", "hudwait"}, "hudwait_early");
    ASSERT_EQ(early.width, GetParam().width);
    EXPECT_GT(Share(early, 0.25f, 0.625f, 0.75f, 0.65f, IsBlue), 0.3f) << "the title ribbon";
    EXPECT_GT(Share(early, 0.2f, 0.485f, 0.8f, 0.51f, IsRed), 0.1f) << "the notice";
    EXPECT_GT(Share(early, 0.15f, 0.43f, 0.85f, 0.45f, IsCream), 0.5f) << "the panel";
    EXPECT_LT(Share(early, 0.38f, 0.37f, 0.62f, 0.4f, IsGreen), 0.05f) << "no home button yet";

    const RgbaImage late = ShootScene("hudwait", 340);
    EXPECT_GT(Share(late, 0.38f, 0.37f, 0.62f, 0.4f, IsGreen), 0.3f) << "the home button";
    EXPECT_GT(Share(late, 0.2f, 0.485f, 0.8f, 0.51f, IsRed), 0.1f) << "the notice stays";
}

TEST_P(OnlineHudWindow, TheEmojiPanelOpensOverTheRangeAndTheOpponentsFaceShowsByTheirName) {
    const RgbaImage shot = ShootScene("hudemoji", 60);
    ASSERT_EQ(shot.width, GetParam().width);
    EXPECT_GT(Share(shot, 0.05f, 0.2f, 0.65f, 0.33f, IsGold), 0.08f) << "the faces";
    EXPECT_GT(Share(shot, 0.82f, 0.68f, 0.94f, 0.74f, IsGold), 0.12f) << "the opponent's face";
    EXPECT_GT(Share(shot, 0.03f, 0.08f, 0.17f, 0.16f, IsBlue), 0.25f) << "the emoji button";
}

VANTOR_AT_BOTH_WINDOW_SIZES(OnlineHudWindow);

}  // namespace
