// The fortune wheel window in a real window at both sizes: at rest the full-turn sector sits
// red under the pointer; two seconds into a spin the disc has turned away from that and the
// marquee has some bulbs lit and some dark. Kept under the build's screenshots/ folder.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// The window's geometry on the 1080 x 1920 canvas (origin bottom-left): the wheel's centre,
// the sectors' colour band and the bulbs' circle.
constexpr float kCentreX = 540, kCentreY = 1032;
constexpr float kSectorBand = 315;
constexpr float kLampRadius = 391;
constexpr int kLamps = 24;

bool IsSectorRed(Rgb p) { return p.r > 0.75f && p.g < 0.5f && p.b < 0.45f; }

class WheelWindow : public GameWindowFixture {
protected:
    // The pixel `radius` canvas units from the wheel's centre, `degrees` clockwise from up.
    static Rgb OnWheel(const RgbaImage& image, float radius, float degrees) {
        const float k = static_cast<float>(image.width) / 1080.0f;
        const float a = degrees * 3.14159265f / 180.0f;
        return MeanAround(image, static_cast<int>((kCentreX + radius * std::sin(a)) * k),
                          static_cast<int>((kCentreY + radius * std::cos(a)) * k), 1);
    }
    // Which of the twelve sectors read red along the colour band.
    static std::vector<bool> RedSectors(const RgbaImage& image) {
        std::vector<bool> red;
        for (int i = 0; i < 12; ++i) red.push_back(IsSectorRed(OnWheel(image, kSectorBand, 30.0f * i + 8)));
        return red;
    }
};

TEST_P(WheelWindow, MidSpinTheDiscHasTurnedFromRestAndTheMarqueeIsLit) {
    const RgbaImage rest = ShootScene("wheel", 30, {"--seed", "5"});
    ASSERT_EQ(rest.width, GetParam().width);
    const std::vector<bool> atRest = RedSectors(rest);
    // The art's two red sectors face each other: straight up and straight down.
    EXPECT_TRUE(atRest[0]) << "the full-turn sector under the pointer is red";
    EXPECT_TRUE(atRest[6]);
    EXPECT_EQ(std::count(atRest.begin(), atRest.end(), true), 2);

    const RgbaImage spin = ShootScene("wheelspin", 60, {"--seed", "5"});
    ASSERT_EQ(spin.width, GetParam().width);
    const std::vector<bool> turning = RedSectors(spin);
    EXPECT_NE(turning, atRest) << "the disc has turned";

    int lit = 0, dark = 0;
    for (int i = 0; i < kLamps; ++i) {
        const float luma = OnWheel(spin, kLampRadius, 7.5f + 15.0f * i).luma();
        if (luma > 0.8f) ++lit;
        if (luma < 0.7f) ++dark;
    }
    EXPECT_GE(lit, 4) << "bulbs lit";
    EXPECT_GE(dark, 4) << "and bulbs dark: a pattern, not a flood";
    EXPECT_EQ(lit + dark, kLamps) << "every bulb is where the layout puts it";
}

VANTOR_AT_BOTH_WINDOW_SIZES(WheelWindow);

}  // namespace
