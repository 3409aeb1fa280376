// The achievements tab and the rank-up panel in a real window at both sizes, checked by what
// must be visible and kept under the build's screenshots/ folder. Both are sample scenes with
// made-up progress: three rows to claim, two in progress; a rank-up from 2 to 3.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct Size {
    int width, height;
};

bool IsGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsGold(Rgb p) { return p.r > 0.75f && p.g > 0.5f && p.g < 0.9f && p.b < 0.35f; }
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.45f && p.b < 0.45f; }
bool IsDark(Rgb p) { return p.luma() < 0.3f; }
// The menu under a modal's dimmer; the sky and panels there are far lighter undimmed.
bool IsDimmed(Rgb p) { return p.luma() < 0.45f; }

// Heights on the 1080 x 1920 canvas, from its top edge, as fractions of the picture from
// its bottom edge.
float FromTop(float canvasUnits) { return 1.0f - canvasUnits / 1920.0f; }

class AchievementsWindow : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    RgbaImage Shoot(const std::string& scene) {
        const Size s = GetParam();
        const std::string tag = scene + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string file = (folder.Path() / (tag + ".png")).string();
        const std::vector<std::string> args = {
            GameExecutable().string(), "--scene", scene, "--frames", "90", "--frame-time", "0.0333", "--screenshot", file,
            "--data-dir", (folder.Path() / "data").string(), "--width", std::to_string(s.width), "--height",
            std::to_string(s.height)};
        const ProcessResult run = RunProcess(args, {{"LSAN_OPTIONS", "detect_leaks=0"}});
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
        for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); y += 2)
            for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); x += 2) {
                ++all;
                hits += test(PixelAt(image, x, y)) ? 1 : 0;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }
    TempDir folder;
};

TEST_P(AchievementsWindow, TheTabListsClaimableRowsFirstWithGreenButtonsAndGoldRims) {
    const RgbaImage image = Shoot("achievements");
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
    const RgbaImage image = Shoot("rankup");
    ASSERT_EQ(image.width, GetParam().width);
    // The panel (840 x 1104) in the middle: its green claim button at the bottom, the gold
    // rank number and the coin reward above it.
    EXPECT_GT(Share(image, 0.35f, FromTop(1400), 0.65f, FromTop(1320), IsGreen), 0.6f);
    EXPECT_GT(Share(image, 0.4f, FromTop(1030), 0.6f, FromTop(950), IsGold), 0.08f);
    EXPECT_GT(Share(image, 0.28f, FromTop(1180), 0.4f, FromTop(1120), IsGold), 0.2f) << "the coin";
    // Beside the panel the menu is dimmed.
    EXPECT_GT(Share(image, 0.0f, 0.35f, 0.08f, 0.65f, IsDimmed), 0.9f);
}

INSTANTIATE_TEST_SUITE_P(Sizes, AchievementsWindow, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
