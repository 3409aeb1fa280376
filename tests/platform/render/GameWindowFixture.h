#pragma once
// The screen tests' fixture: the game executable started in a real window on the private
// display at each portrait size, its last frame saved, kept under the build's screenshots/
// folder and checked by sampled colours.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"

namespace vantor::test {

struct WindowSize {
    int width, height;
};

class GameWindowFixture : public ::testing::TestWithParam<WindowSize> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    // The game after `frames` fixed frames of 1/30 s with `extra` flags and its saved data in
    // the fixture's folder; the picture is kept as `name`_WxH.
    RgbaImage Shoot(int frames, const std::vector<std::string>& extra, const std::string& name) {
        const WindowSize s = GetParam();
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
    // A sample scene after `frames` frames, kept under the scene's name.
    RgbaImage ShootScene(const std::string& scene, int frames, const std::vector<std::string>& extra = {}) {
        std::vector<std::string> flags = {"--scene", scene};
        flags.insert(flags.end(), extra.begin(), extra.end());
        return Shoot(frames, flags, scene);
    }
    // Share of pixels sampled every third pixel in the box (fractions of the picture, origin
    // bottom-left) that pass `test`.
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

// Test names end in the size: ".../540x960".
inline std::string WindowSizeName(const ::testing::TestParamInfo<WindowSize>& info) {
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

}  // namespace vantor::test

// The two sizes every screen is checked at: a phone's 540 x 960 and the full 1080 x 1920 canvas.
#define VANTOR_AT_BOTH_WINDOW_SIZES(Suite)                                                                            \
    INSTANTIATE_TEST_SUITE_P(Sizes, Suite,                                                                            \
                             ::testing::Values(::vantor::test::WindowSize{540, 960}, ::vantor::test::WindowSize{1080, 1920}), \
                             ::vantor::test::WindowSizeName)
