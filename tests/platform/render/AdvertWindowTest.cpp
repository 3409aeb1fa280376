// The house adverts and the leaderboard as a player sees them in a real window, at both
// sizes: the interstitial before its close button, the rewarded video mid-countdown, the
// leaderboard with the player's row among the top ten, and the native card under the
// level-lose screen. A fixed sample backend serves the creatives and the board.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// One window size under test, passed to the game and then expected of the screenshot.
struct Size {
    int width, height;
};

bool IsGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
// Cannot overlap with IsGold: green stays below 0.5 here and above 0.6 there.
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.5f && p.b < 0.5f; }
bool IsBlue(Rgb p) { return p.b > 0.7f && p.r < 0.5f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }
// Needs red above green as well as strong blue: (0.35, 0.2, 0.6) passes, while a sky blue of (0.2,
// 0.4, 0.8) does not.
bool IsPurple(Rgb p) { return p.b > 0.4f && p.b > p.r + 0.15f && p.r > p.g; }
// The dark panel of a countdown: a slate blue, lighter than the backdrop.
bool IsSlate(Rgb p) { return p.luma() > 0.15f && p.luma() < 0.35f && p.b > p.r + 0.05f; }
// Ends where IsSlate begins, so the backdrop is never counted as countdown panel.
bool IsDark(Rgb p) { return p.luma() < 0.15f; }
// Red must exceed blue, which rules out pure white and neutral greys.
bool IsCream(Rgb p) { return p.luma() > 0.85f && p.r > p.b; }

class AdvertWindow : public ::testing::TestWithParam<Size> {
protected:
    // Without a display of its own the test is skipped, and the framework then does not run its
    // body.
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    // Runs the game once as a separate process and loads the picture it leaves. 60 frames of
    // 0.0333 s come to about 2 s of game time, which is why the interstitial's three-second wait
    // is still running when the shot is taken.
    RgbaImage Shoot(const std::string& scene) {
        const Size s = GetParam();
        // The size is part of the name, as in adnative_540x960, so the two runs of a scene keep
        // separate screenshots.
        const std::string tag = scene + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string file = (folder.Path() / (tag + ".png")).string();
        const std::vector<std::string> args = {GameExecutable().string(), "--scene", scene, "--frames", "60",
                                               "--frame-time", "0.0333", "--screenshot", file, "--data-dir",
                                               (folder.Path() / "data").string(), "--width", std::to_string(s.width),
                                               "--height", std::to_string(s.height)};
        // In a build with LeakSanitizer, a leak report at exit would otherwise turn the exit code
        // non-zero and fail the check below.
        const ProcessResult run = RunProcess(args, {{"LSAN_OPTIONS", "detect_leaks=0"}});
        // ASSERT macros cannot be used in a function that returns a value, so a failed run still
        // returns an image; callers assert its width before sampling.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        RgbaImage image;
        std::string why;
        EXPECT_TRUE(LoadImageFile(file, image, why)) << why << "\n" << run.output;
        KeepScreenshot(file, tag);
        return image;
    }
    // Share of sampled pixels in the box (fractions of the picture, origin bottom-left) that pass.
    template <class Test>
    static float Share(const RgbaImage& image, float x0, float y0, float x1, float y1, Test test) {
        int hits = 0, all = 0;
        // Steps by 3 both ways, about one pixel in nine, with the upper edges left out. The box
        // 0.08..0.18 by 0.117..0.125 at 540 x 960 covers x 43 to 96 and y 112 to 119: 18 columns
        // by 3 rows, 54 samples.
        for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); y += 3)
            for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); x += 3) {
                ++all;
                hits += test(PixelAt(image, x, y)) ? 1 : 0;
            }
        // An empty box gives 0 instead of dividing by zero. That would satisfy an EXPECT_LT, one
        // more reason for the width assertion that opens each test.
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }
    // Made anew for each test, so no run sees another's data folder.
    TempDir folder;
};

TEST_P(AdvertWindow, TheInterstitialCoversTheMenuAndKeepsItsCloseButtonBackForThreeSeconds) {
    const RgbaImage ad = Shoot("adinterstitial");
    ASSERT_EQ(ad.width, GetParam().width);
    // Both sizes have the same 9:16 shape, so one set of fractions fits both.
    EXPECT_GT(Share(ad, 0, 0.3f, 0.05f, 0.7f, IsDark), 0.9f) << "the dark backdrop over the menu";
    EXPECT_GT(Share(ad, 0.1f, 0.25f, 0.14f, 0.4f, IsCream), 0.8f) << "the card";
    EXPECT_GT(Share(ad, 0.15f, 0.42f, 0.26f, 0.47f, IsGreen), 0.8f) << "the night range's grass in the picture";
    EXPECT_GT(Share(ad, 0.32f, 0.6f, 0.55f, 0.72f, IsPurple), 0.2f) << "its evening sky";
    EXPECT_GT(Share(ad, 0.3f, 0.16f, 0.7f, 0.21f, IsGreen), 0.4f) << "the call to action";
    EXPECT_GT(Share(ad, 0.83f, 0.85f, 0.9f, 0.89f, IsSlate), 0.3f) << "the countdown where the close button will be";
    // This box is wider than the countdown's on every side, so a button slightly out of place is
    // caught too.
    EXPECT_LT(Share(ad, 0.8f, 0.84f, 0.93f, 0.91f, IsRed), 0.02f) << "no close button yet";
}

TEST_P(AdvertWindow, TheRewardedVideoPlaysItsCreativeWithTheBarPartWayAndASkip) {
    const RgbaImage video = Shoot("advideo");
    ASSERT_EQ(video.width, GetParam().width);
    EXPECT_GT(Share(video, 0.15f, 0.45f, 0.85f, 0.7f, IsPurple), 0.4f) << "the creative";
    // Same strip of the bar as the next check; the stretch from 0.18 to 0.4 is left out, so the
    // exact end of the gold part does not matter.
    EXPECT_GT(Share(video, 0.08f, 0.117f, 0.18f, 0.125f, IsGold), 0.8f) << "the part of the bar already played";
    EXPECT_LT(Share(video, 0.4f, 0.117f, 0.9f, 0.125f, IsGold), 0.02f) << "the part still to play";
    EXPECT_GT(Share(video, 0.06f, 0.905f, 0.25f, 0.935f, [](Rgb p) { return p.luma() > 0.6f && p.b > p.r - 0.05f; }),
              0.5f)
        << "the grey skip button";
    EXPECT_GT(Share(video, 0, 0.3f, 0.05f, 0.7f, IsDark), 0.9f) << "the dark screen around it";
}

TEST_P(AdvertWindow, TheLeaderboardShowsTenRowsWithThePlayersOwnInGold) {
    const RgbaImage board = Shoot("leaderboardview");
    ASSERT_EQ(board.width, GetParam().width);
    EXPECT_GT(Share(board, 0.2f, 0.84f, 0.8f, 0.87f, IsBlue), 0.4f) << "the title ribbon";
    // Rows sit 54 px apart at 540 x 960 from 220 px down; the player is sixth.
    const auto rowY = [](int k) { return 1 - (220.0f + 54.0f * static_cast<float>(k)) / 960.0f; };
    // k counts from 0, so the sixth row is k == 5: 220 + 270 = 490 px down, y about 0.49. The
    // strip of 0.008 either way is some 15 px high, well within the 54 px spacing.
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("row " + std::to_string(k + 1));
        const float y = rowY(k);
        if (k == 5)
            EXPECT_GT(Share(board, 0.3f, y - 0.008f, 0.7f, y + 0.008f, IsGold), 0.35f) << "the player's row";
        else
            EXPECT_LT(Share(board, 0.3f, y - 0.008f, 0.7f, y + 0.008f, IsGold), 0.02f);
        EXPECT_GT(Share(board, 0.12f, y - 0.02f, 0.14f, y + 0.02f, [](Rgb p) { return p.luma() > 0.6f; }), 0.5f)
            << "a row is there";
    }
    // The tenth row is centred 706 px down. An eleventh would be at 760 and reach into this box,
    // which starts at 768.
    EXPECT_GT(Share(board, 0.15f, 0.15f, 0.85f, 0.2f, IsCream), 0.9f) << "nothing below the tenth row";
}

TEST_P(AdvertWindow, TheLevelLoseScreenCarriesTheNativeCardBelowItsPanel) {
    const RgbaImage lose = Shoot("adnative");
    ASSERT_EQ(lose.width, GetParam().width);
    EXPECT_GT(Share(lose, 0.13f, 0.16f, 0.27f, 0.24f, IsPurple), 0.3f) << "the creative's icon";
    EXPECT_GT(Share(lose, 0.64f, 0.14f, 0.88f, 0.16f, IsGreen), 0.5f) << "its call to action";
    EXPECT_GT(Share(lose, 0.33f, 0.2f, 0.8f, 0.22f, [](Rgb p) { return p.luma() > 0.8f; }), 0.4f) << "the card face";
}

INSTANTIATE_TEST_SUITE_P(Sizes, AdvertWindow, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             // Replaces the default index in the test name, so one size can be
                             // picked by a filter such as *540x960.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
