// The arsenal tab with its model viewer and the coin store tab in a real window, at both
// sizes, checked by the colours that must be where they are and kept under the build's
// screenshots/ folder.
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

// The first rifle's walnut stock, lit.
bool IsWood(Rgb p) { return p.r > 0.5f && p.g > 0.22f && p.g < 0.62f && p.b < 0.32f && p.r - p.b > 0.35f; }
// The viewer's dark slate panel.
bool IsPanelSlate(Rgb p) { return p.luma() < 0.3f && p.b >= p.r; }
bool IsButtonGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsCard(Rgb p) { return p.luma() > 0.85f && p.r >= p.b; }

class ShopWindow : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
        // A returning player: the welcome page was seen.
        SqlitePreferenceStore::Open(folder.Path() / "data" / "prefs.sqlite")->SetInt("challengebtn", 1);
    }
    RgbaImage Shoot(const std::string& scene) {
        const Size s = GetParam();
        const std::string tag = scene + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string file = (folder.Path() / (tag + ".png")).string();
        const ProcessResult run = RunProcess(
            {GameExecutable().string(), "--scene", scene, "--frames", "60", "--frame-time", "0.0333", "--screenshot", file,
             "--data-dir", (folder.Path() / "data").string(), "--width", std::to_string(s.width), "--height",
             std::to_string(s.height)},
            {{"LSAN_OPTIONS", "detect_leaks=0"}});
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

TEST_P(ShopWindow, TheArsenalTabShowsTheEquippedRifleTurningInItsViewer) {
    const RgbaImage shot = Shoot("arsenaltab");
    ASSERT_EQ(shot.width, GetParam().width);
    // The viewer's model area (canvas rows 612-1044 from the top of 1920): the rifle's wood
    // over the slate panel; the panel's strip above it, with the title and hint, has none.
    EXPECT_GT(Share(shot, 0.06f, 0.47f, 0.94f, 0.67f, IsWood), 0.04f);
    EXPECT_GT(Share(shot, 0.06f, 0.47f, 0.94f, 0.67f, IsPanelSlate), 0.4f);
    EXPECT_LT(Share(shot, 0.06f, 0.69f, 0.94f, 0.72f, IsWood), 0.01f);
    // The tile row below: the green bar under the first rifle's "Equipped" (its type covers the rest).
    EXPECT_GT(Share(shot, 0.17f, 0.262f, 0.34f, 0.288f, IsButtonGreen), 0.15f);
}

TEST_P(ShopWindow, TheStoreTabShowsItsPackCardsWithTheirGreenBuyButtons) {
    const RgbaImage shot = Shoot("storetab");
    ASSERT_EQ(shot.width, GetParam().width);
    // Six cards in two columns between the header and the tab bar.
    for (const float x0 : {0.03f, 0.52f}) {
        EXPECT_GT(Share(shot, x0, 0.18f, x0 + 0.45f, 0.72f, IsCard), 0.25f);
        EXPECT_GT(Share(shot, x0, 0.18f, x0 + 0.45f, 0.72f, IsButtonGreen), 0.08f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ShopWindow, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
