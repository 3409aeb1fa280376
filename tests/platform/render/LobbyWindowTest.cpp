// The battle tab and the settings panel as a player sees them in a real window, at both
// sizes, checked by sampled colours and kept under the build's screenshots/ folder.
#include <gtest/gtest.h>

#include <algorithm>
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
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.5f && p.b < 0.5f; }
bool IsBlue(Rgb p) { return p.b > 0.7f && p.r < 0.5f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }
// Colourful art (avatars, a stage picture), not the cream panel, the dark tray or greys.
bool IsColourful(Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 0.25f; }

class LobbyWindow : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    RgbaImage Shoot(const std::string& scene) {
        const Size s = GetParam();
        const std::string tag = scene + "_" + std::to_string(s.width) + "x" + std::to_string(s.height);
        const std::string file = (folder.Path() / (tag + ".png")).string();
        const std::vector<std::string> args = {GameExecutable().string(), "--scene", scene, "--frames", "60",
                                               "--frame-time", "0.0333", "--screenshot", file, "--data-dir",
                                               (folder.Path() / "data").string(), "--width", std::to_string(s.width),
                                               "--height", std::to_string(s.height)};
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

TEST_P(LobbyWindow, TheBattleTabShowsTheStageWithOneLitStarAndTheThreeBattleButtons) {
    const RgbaImage lobby = Shoot("lobbyview");
    ASSERT_EQ(lobby.width, GetParam().width);
    EXPECT_GT(Share(lobby, 0.37f, 0.6f, 0.63f, 0.73f, IsColourful), 0.6f) << "the stage's picture";
    EXPECT_GT(Share(lobby, 0.37f, 0.5f, 0.43f, 0.54f, IsGold), 0.08f) << "the first star is lit";
    EXPECT_LT(Share(lobby, 0.47f, 0.5f, 0.53f, 0.54f, IsGold), 0.03f) << "the second is grey";
    EXPECT_GT(Share(lobby, 0.35f, 0.37f, 0.8f, 0.42f, IsGreen), 0.5f) << "VS COMPUTER";
    EXPECT_GT(Share(lobby, 0.35f, 0.27f, 0.8f, 0.32f, IsBlue), 0.4f) << "2 PLAYERS";
    EXPECT_GT(Share(lobby, 0.35f, 0.17f, 0.8f, 0.22f, IsRed), 0.5f) << "ONLINE";
}

TEST_P(LobbyWindow, TheSettingsPanelShowsTheAvatarsTheSwitchesAndSave) {
    const RgbaImage settings = Shoot("settingsview");
    ASSERT_EQ(settings.width, GetParam().width);
    EXPECT_GT(Share(settings, 0.2f, 0.83f, 0.8f, 0.87f, IsBlue), 0.5f) << "the title ribbon";
    EXPECT_GT(Share(settings, 0.12f, 0.59f, 0.88f, 0.63f, IsColourful), 0.4f) << "the first row of avatars";
    EXPECT_GT(Share(settings, 0.15f, 0.3f, 0.45f, 0.32f, IsBlue), 0.4f) << "the sound switch";
    EXPECT_GT(Share(settings, 0.55f, 0.17f, 0.85f, 0.21f, IsGreen), 0.5f) << "Save";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LobbyWindow, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
