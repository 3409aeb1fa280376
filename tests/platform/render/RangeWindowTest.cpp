// Each chapter's range as the player sees it at its farthest level: the white boards of the
// targets stand out against whatever lies behind them (tree lines, rock, the far fence),
// never against a backdrop as pale as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kWidth = 540, kHeight = 960;

bool IsBoardWhite(Rgb p) {
    // The boards take the warm or cool tint of each range's sun.
    return p.luma() > 0.78f && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) < 0.22f;
}
// The rings' own colours: saturated, or nearly black.
bool IsRingColour(Rgb p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 0.35f || p.luma() < 0.12f;
}

struct Backdrop {
    int samples = 0;
    float meanLuma = 0;
};

// Along every row of the band around the horizon, a board's outer white rim is a short run of
// white with a ring on one side and, on the other, whatever lies behind the board. Runs with
// no ring beside them (snow, clouds, a pale wall) tell nothing about a board and are passed.
Backdrop BehindTheBoards(const RgbaImage& image, int top, int bottom) {
    Backdrop b;
    float sum = 0;
    for (int y = bottom; y < top; ++y) {
        int x = 0;
        while (x < image.width) {
            if (!IsBoardWhite(PixelAt(image, x, y))) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width && IsBoardWhite(PixelAt(image, x, y))) ++x;
            // Single pixels are poles and glints; long runs are snow or sky, not a rim.
            if (x - start < 2 || x - start > 40 || start < 3 || x + 3 >= image.width) continue;
            const Rgb left = PixelAt(image, start - 3, y), right = PixelAt(image, x + 2, y);
            if (IsRingColour(left) == IsRingColour(right)) continue;
            const Rgb behind = IsRingColour(left) ? right : left;
            // White again past a thin line is still the board.
            if (IsBoardWhite(behind)) continue;
            sum += behind.luma();
            ++b.samples;
        }
    }
    if (b.samples) b.meanLuma = sum / static_cast<float>(b.samples);
    return b;
}

class RangeWindow : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
    }
    TempDir folder;
};

TEST_F(RangeWindow, TheFarthestTargetsOfEveryChapterStandOutAgainstTheirRange) {
    struct Case {
        const char* level;  // the chapter's last, farthest level
        const char* range;
    };
    const Case cases[] = {{"0:7", "meadow"}, {"1:7", "canyon"}, {"2:7", "snowy pass"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const std::string file = (folder.Path() / (std::string(c.range) + ".png")).string();
        // Frame 15: the rifle still at the hip, the targets in the open middle of the view.
        const ProcessResult run = RunProcess({GameExecutable().string(), "--autoplay", c.level, "--autoplay-as-player",
                                              "--frames", "15", "--frame-time", "0.0333", "--screenshot", file,
                                              "--data-dir", (folder.Path() / "data").string(), "--width",
                                              std::to_string(kWidth), "--height", std::to_string(kHeight), "--seed", "3"},
                                             {});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        RgbaImage image;
        std::string why;
        ASSERT_TRUE(LoadImageFile(file, image, why)) << why;
        const Backdrop behind = BehindTheBoards(image, kHeight / 2 + 160, kHeight / 2 - 60);
        EXPECT_GT(behind.samples, 20) << "the boards' edges barely show against the range";
        EXPECT_LT(behind.meanLuma, 0.62f) << "what lies behind the boards is nearly as pale as they are";
    }
}

}  // namespace
