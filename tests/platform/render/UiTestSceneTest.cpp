// The "uitest" screen in a real window: its screenshot shows the rect mask clipping the list,
// the stencil mask rounding the avatar, coins drawn over the panel, and a second camera
// drawing into a rect of the panel above it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "content/UiTestScene.h"

using namespace vantor;
using namespace vantor::test;

namespace {

struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class render_UiTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        if (PrivateDisplay(&error).empty()) GTEST_SKIP() << error;
        const Size size = GetParam();
        const ProcessResult run = RunProcess(
            {GameExecutable().string(), "--scene", "uitest", "--frames", "12", "--frame-time", "0.0333", "--screenshot",
             (folder / "shot.png").string(), "--data-dir", (folder / "data").string(), "--width",
             std::to_string(size.width), "--height", std::to_string(size.height)},
            {});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        std::string why;
        ASSERT_TRUE(LoadImageFile(folder / "shot.png", shot, why)) << why;
        scale = static_cast<float>(size.width) / 1080.0f;
    }
    // The colour around a point given in canvas units.
    Rgb At(Vector2 units, int radius = 2) const {
        return MeanAround(shot, static_cast<int>(units.x * scale), static_cast<int>(units.y * scale), radius);
    }

    TempDir folder;
    RgbaImage shot;
    float scale = 1;
};

bool Near(Rgb p, Color c, float tol = 0.08f) {
    return std::abs(p.r - c.r) < tol && std::abs(p.g - c.g) < tol && std::abs(p.b - c.b) < tol;
}
std::string Describe(Rgb p) { return std::to_string(p.r) + " " + std::to_string(p.g) + " " + std::to_string(p.b); }

}  // namespace

TEST_P(render_UiTest, TheListsViewportClipsItsRowsOnEveryEdge) {
    using namespace uitest;
    const float rowTop = kListViewport.y + kListViewport.height - kRowGap;
    const float firstRowMiddle = rowTop - kRowSize.y / 2;
    const Rgb onRow = At({kListViewport.x + 60, firstRowMiddle});
    EXPECT_TRUE(Near(onRow, kRowColor)) << Describe(onRow);
    // The row runs on for another 120 units past the viewport's right edge: clipped there.
    const Rgb pastEdge = At({kListViewport.x + kListViewport.width + 60, firstRowMiddle});
    EXPECT_TRUE(Near(pastEdge, kPanelColor)) << Describe(pastEdge);
    // The fourth row straddles the viewport's bottom edge; below it only the panel shows.
    const float fourthRowBottom = rowTop - 3 * (kRowSize.y + kRowGap) - kRowSize.y;
    const Rgb inside = At({kListViewport.x + 60, kListViewport.y + 10});
    const Rgb below = At({kListViewport.x + 60, (fourthRowBottom + kListViewport.y) / 2});
    EXPECT_TRUE(Near(inside, kRowColor)) << Describe(inside);
    EXPECT_TRUE(Near(below, kPanelColor)) << Describe(below);
}

TEST_P(render_UiTest, TheStencilMaskCutsTheSquareAvatarRound) {
    using namespace uitest;
    const float half = kAvatarSize / 2;
    // A corner of the square picture lies outside the circle: the panel shows through.
    for (Vector2 corner : {Vector2{-1, -1}, Vector2{1, -1}, Vector2{-1, 1}, Vector2{1, 1}}) {
        const Rgb p = At(kAvatarCentre + corner * (half - 12));
        EXPECT_TRUE(Near(p, kPanelColor)) << corner.x << "," << corner.y << ": " << Describe(p);
    }
    // Inside the circle, on all four sides, the picture shows.
    for (Vector2 side : {Vector2{-1, 0}, Vector2{1, 0}, Vector2{0, -1}, Vector2{0, 1}}) {
        const Rgb p = At(kAvatarCentre + side * (half - 20));
        EXPECT_FALSE(Near(p, kPanelColor)) << side.x << "," << side.y << ": " << Describe(p);
    }
}

TEST_P(render_UiTest, TheSecondCameraDrawsIntoItsRectOverThePanel) {
    using namespace uitest;
    const Rgb corner = At({kViewport.x + 20, kViewport.y + 20});
    EXPECT_TRUE(Near(corner, kViewportClear)) << Describe(corner);
    const Rgb beside = At({kViewport.x - 40, kViewport.y + kViewport.height / 2});
    EXPECT_TRUE(Near(beside, kPanelColor)) << "the camera stays inside its rect: " << Describe(beside);
}

TEST_P(render_UiTest, CoinsBurstOverThePanel) {
    using namespace uitest;
    // Gold coin pixels around the source, where without the burst there is only the panel.
    int gold = 0, samples = 0;
    for (float y = kCoinSource.y - 250; y <= kCoinSource.y + 250; y += 10)
        for (float x = kCoinSource.x - 250; x <= kCoinSource.x + 250; x += 10) {
            const Rgb p = At({x, y}, 0);
            ++samples;
            if (p.r > 0.85f && p.g > 0.55f && p.g < 0.9f && p.b < 0.45f) ++gold;
        }
    EXPECT_GT(gold, samples / 100) << gold << " of " << samples;
}

INSTANTIATE_TEST_SUITE_P(Sizes, render_UiTest, ::testing::Values(Size{540, 960}, Size{1080, 1920}),
                         [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });
