// The shooter as a player sees it, in a real window: the raised scope magnifies the target,
// and the chase camera follows the bullet.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kWidth = 540, kHeight = 960;

bool IsRingRed(Rgb p) { return p.r > 0.7f && p.g < 0.4f && p.b < 0.4f; }
// Saturated yellow-orange: brass, not the pale sand of the lane.
bool IsBrass(Rgb p) { return p.r > 0.6f && p.r - p.b > 0.45f && p.g - p.b > 0.2f && p.r > p.g + 0.1f; }

class ShooterWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    // The frame `frames` of a run with `extra` arguments, on a data folder that chose the
    // long-range scope (entry 2 of the scopes).
    RgbaImage Shoot(int frames, const std::vector<std::string>& extra, const std::string& keepAs = "") {
        SqlitePreferenceStore::Open(folder.Path() / "data" / "prefs.sqlite")->SetInt("PlayerChooseSnipeMirrorID", 2);
        const std::string file = (folder.Path() / ("shot" + std::to_string(frames) + ".png")).string();
        std::vector<std::string> args = {GameExecutable().string(), "--frames", std::to_string(frames), "--frame-time",
                                         "0.0333", "--screenshot", file, "--data-dir", (folder.Path() / "data").string(),
                                         "--width", std::to_string(kWidth), "--height", std::to_string(kHeight), "--seed", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        // Under AddressSanitizer the leak scanner's own tracer thread crashes at this run's exit
        // (a fault of the scanner with the software renderer's threads, reported as exit 1);
        // leaks are checked by every other run and test.
        const ProcessResult run = RunProcess(args, {{"LSAN_OPTIONS", "detect_leaks=0"}});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        RgbaImage image;
        std::string why;
        EXPECT_TRUE(LoadImageFile(file, image, why)) << why << "\n" << run.output;
        if (!keepAs.empty()) KeepScreenshot(file, keepAs);
        return image;
    }
    // How many pixels of the target's red ring lie on a row just above the middle of the view
    // (the middle row itself carries the reticle's cross hair).
    static int RedAcrossTheMiddle(const RgbaImage& image) {
        int red = 0;
        for (int x = 0; x < image.width; ++x) red += IsRingRed(PixelAt(image, x, image.height / 2 + 14)) ? 1 : 0;
        return red;
    }
    TempDir folder;
};

TEST_F(ShooterWindow, TheRaisedScopeShowsTheTargetMagnified) {
    // Frame 12: the rifle still at the hip; frame 90: the scope up and zoomed in.
    const RgbaImage atRest = Shoot(12, {"--scene", "aimview"});
    const RgbaImage aiming = Shoot(90, {"--scene", "aimview"}, "aiming_540x960");
    ASSERT_EQ(aiming.width, kWidth);
    const int before = RedAcrossTheMiddle(atRest), after = RedAcrossTheMiddle(aiming);
    ASSERT_GT(before, 10) << "the target's red ring crosses the middle of the view";
    // The long-range scope narrows 45 degrees to about 25: the ring looks nearly twice as wide.
    EXPECT_GT(after, before * 3 / 2) << before << " -> " << after;
    // The lens is framed by the scope's dark body.
    bool darkRim = false;
    for (int x = kWidth / 2; x < kWidth && !darkRim; ++x) darkRim = PixelAt(aiming, x, kHeight / 2).luma() < 0.15f;
    EXPECT_TRUE(darkRim) << "no scope body right of the picture";
}

TEST_F(ShooterWindow, TheChaseCameraKeepsTheBulletInTheMiddleOfTheView) {
    // The player presses at 0.6 s, aims from 2 s and lets go at 4.5 s; by frame 150 the bullet
    // flies in slow motion with the camera behind it and the rifle put away.
    const RgbaImage chase = Shoot(150, {"--autoplay", "0:0", "--autoplay-as-player"}, "chase_540x960");
    ASSERT_EQ(chase.width, kWidth);
    // The cartridge's brass around the middle of the view, and nowhere else on the range
    // (the HUD's coins and cartridge icon sit along the edges, outside the band looked at).
    int nearMiddle = 0, elsewhere = 0;
    for (int y = 200; y < kHeight - 200; y += 2)
        for (int x = 60; x < kWidth - 120; x += 2) {
            if (!IsBrass(PixelAt(chase, x, y))) continue;
            const bool middle = std::abs(x - kWidth / 2) < 80 && std::abs(y - kHeight / 2) < 80;
            (middle ? nearMiddle : elsewhere) += 1;
        }
    EXPECT_GT(nearMiddle, 40) << "the middle of the view is not the bullet";
    EXPECT_LT(elsewhere, nearMiddle / 10);
    // Where the rifle was at the bottom of the view there is now only the range.
    EXPECT_GT(MeanAround(chase, kWidth / 2, 60, 6).luma(), 0.3f);
}

}  // namespace
