// The menu and the result screen as a player sees them in a real window, at both sizes,
// checked by what must be visible and kept under the build's screenshots/ folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct Size {
    int width, height;
};

bool IsTabGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }

class ScreensWindow : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    RgbaImage Shoot(int frames, const std::vector<std::string>& extra, const std::string& name) {
        const Size s = GetParam();
        const std::string tag = name + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string file = (folder.Path() / (tag + ".png")).string();
        std::vector<std::string> args = {GameExecutable().string(), "--frames", std::to_string(frames), "--frame-time",
                                         "0.0333", "--screenshot", file, "--data-dir", (folder.Path() / "data").string(),
                                         "--width", std::to_string(s.width), "--height", std::to_string(s.height)};
        args.insert(args.end(), extra.begin(), extra.end());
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
        for (int y = static_cast<int>(y0 * image.height); y < static_cast<int>(y1 * image.height); y += 3)
            for (int x = static_cast<int>(x0 * image.width); x < static_cast<int>(x1 * image.width); x += 3) {
                ++all;
                hits += test(PixelAt(image, x, y)) ? 1 : 0;
            }
        return all ? static_cast<float>(hits) / static_cast<float>(all) : 0;
    }
    TempDir folder;
};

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

INSTANTIATE_TEST_SUITE_P(Sizes, ScreensWindow, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
