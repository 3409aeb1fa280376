// Each chapter's range as the player sees it at its farthest level: the white boards of the
// targets stand out against whatever lies behind them (tree lines, rock, the far fence),
// never against a backdrop as pale as they are.
//
// The boards are found where the match puts them, not by hunting for white in the picture:
// a hunt skips any pale backdrop as more board and so cannot see the fault it looks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

constexpr int kWidth = 540, kHeight = 960;
// The shooter's eye (its controller's position) and the camera's vertical field of view at
// the hip. The arrangement's root stands at half the level's target distance down +z.
constexpr float kEyeY = 1.37f, kEyeZ = -0.16f, kFieldOfView = 45;

struct Board {
    float x, y, z;  // the target's centre, local to its arrangement
    float radius;   // the board's radius: the outer ring's plus the rim
    float topY = 0;  // a target that slides up and down: the top of its slide; 0 for one that holds still
    bool moves() const { return topY != 0; }
};

struct ScreenDisc {
    float x, y, radius;  // pixels, origin bottom-left
};

ScreenDisc Project(const Board& b, float targetDistance, float y) {
    const float focal = (kHeight * 0.5f) / std::tan(kFieldOfView * 0.5f * std::numbers::pi_v<float> / 180);
    const float depth = targetDistance * 0.5f + b.z - kEyeZ;
    return {kWidth * 0.5f + focal * b.x / depth, kHeight * 0.5f + focal * (y - kEyeY) / depth, focal * b.radius / depth};
}

// Whether a point of the screen may be covered by another board (anywhere along its slide)
// or by the booster buttons down the right side; such points say nothing of the backdrop.
bool Covered(float x, float y, const std::vector<Board>& boards, const Board& self, float targetDistance) {
    if (x > kWidth - 105 && y < kHeight / 2 - 10) return true;
    for (const Board& b : boards) {
        if (&b == &self) continue;
        const ScreenDisc low = Project(b, targetDistance, b.y), high = Project(b, targetDistance, b.moves() ? b.topY : b.y);
        const float nearestY = std::clamp(y, low.y, high.y), reach = low.radius + 3;
        if ((x - low.x) * (x - low.x) + (y - nearestY) * (y - nearestY) < reach * reach) return true;
    }
    return false;
}

float Spread(Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }
float ColourDistance(Rgb a, Rgb b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

struct Edge {
    int samples = 0;
    int standingOut = 0;
    float meanBehindLuma = 0;
    float meanRimLuma = 0;
};

// Walks round the board's edge. At each angle the rim is the brightest pixel across the
// edge band (the outer ring may be red or nearly as pale as the rim; the brightest is the
// rim either way) and what lies behind is a small patch a few pixels outside it. The post
// under the board is left out.
Edge AroundTheBoard(const RgbaImage& image, const std::vector<Board>& boards, const Board& self, float targetDistance) {
    const ScreenDisc d = Project(self, targetDistance, self.y);
    Edge e;
    constexpr int kAngles = 48;
    for (int i = 0; i < kAngles; ++i) {
        const float degrees = 360.0f * static_cast<float>(i) / kAngles;
        if (degrees > 235 && degrees < 305) continue;
        const float a = degrees * std::numbers::pi_v<float> / 180, cx = std::cos(a), cy = std::sin(a);
        Rgb rim{0, 0, 0};
        for (float r = d.radius * 0.85f; r <= d.radius + 0.5f; r += 0.5f) {
            const Rgb p = PixelAt(image, static_cast<int>(std::lround(d.x + cx * r)), static_cast<int>(std::lround(d.y + cy * r)));
            if (p.luma() > rim.luma()) rim = p;
        }
        const float out = d.radius + 4;
        if (Covered(d.x + cx * out, d.y + cy * out, boards, self, targetDistance)) continue;
        const Rgb behind = MeanAround(image, static_cast<int>(std::lround(d.x + cx * out)), static_cast<int>(std::lround(d.y + cy * out)), 1);
        ++e.samples;
        e.meanBehindLuma += behind.luma();
        e.meanRimLuma += rim.luma();
        if (rim.luma() - behind.luma() > 0.2f || ColourDistance(rim, behind) > 0.3f) ++e.standingOut;
    }
    if (e.samples) {
        e.meanBehindLuma /= static_cast<float>(e.samples);
        e.meanRimLuma /= static_cast<float>(e.samples);
    }
    return e;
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
        const char* file;  // the screenshot's name
        float targetDistance;
        // Its targets; those that slide are only in the way of the others, being somewhere
        // along their slide by the time of the shot. The one that turns has only its top
        // and bottom in a known place, so it is left out.
        std::vector<Board> boards;
    };
    const Case cases[] = {
        {"0:7", "meadow", "meadow", 36,
         {{-3, 1.3f, 0, 1.08f}, {-1, 2.2f, 0, 1.08f, 3.0f}, {1, 2.2f, 0, 1.08f, 3.0f}, {3, 1.3f, 0, 1.08f}}},
        {"1:7", "canyon", "canyon", 70,
         {{-3.2f, 1.3f, 0, 1.08f}, {-1.4f, 1.2f, 1, 0.88f, 2.0f}, {0, 1.6f, 0, 0.504f}, {1.4f, 1.2f, 1, 0.88f, 2.0f},
          {3.2f, 1.3f, 0, 1.08f}}},
        {"2:7", "snowy pass", "snowy-pass", 100,
         {{-3, 2.4f, 1, 0.504f}, {-1.5f, 1.5f, 0, 0.88f, 2.3f}, {1.5f, 1.5f, 0, 0.88f, 2.3f}, {3, 2.4f, 1, 0.504f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        const std::string file = (folder.Path() / (std::string(c.file) + ".png")).string();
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
        KeepScreenshot(file, std::string("range-") + c.file);
        for (const Board& b : c.boards) {
            if (b.moves()) continue;
            const ScreenDisc d = Project(b, c.targetDistance, b.y);
            SCOPED_TRACE(testing::Message() << "board at (" << b.x << ", " << b.y << ", " << b.z << "), on screen at ("
                                            << d.x << ", " << d.y << ") radius " << d.radius);
            // The board really is there: its face is rings, not backdrop.
            const Rgb centre = MeanAround(image, static_cast<int>(std::lround(d.x)), static_cast<int>(std::lround(d.y)), 1);
            EXPECT_TRUE(Spread(centre) > 0.35f || centre.luma() < 0.15f) << "no target face where the board should be";
            const Edge e = AroundTheBoard(image, c.boards, b, c.targetDistance);
            ASSERT_GT(e.samples, 12) << "too little of the board's edge is in the open to judge it";
            EXPECT_GT(e.meanRimLuma, 0.75f) << "the board's rim is not white";
            // Falling snow or a pole may cross the edge here and there, not round most of it.
            EXPECT_GE(e.standingOut * 5, e.samples * 4)
                << e.standingOut << " of " << e.samples << " points of the edge stand out; behind the board the mean luma is "
                << e.meanBehindLuma << " against the rim's " << e.meanRimLuma;
        }
    }
}

}  // namespace
