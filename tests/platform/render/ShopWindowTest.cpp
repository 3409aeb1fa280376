// The arsenal tab with its model viewer and the coin store tab in a real window, at both
// sizes, checked by the colours that must be where they are and kept under the build's
// screenshots/ folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// The first rifle's walnut stock, lit.
bool IsWood(Rgb p) { return p.r > 0.5f && p.g > 0.22f && p.g < 0.62f && p.b < 0.32f && p.r - p.b > 0.35f; }
// The viewer's dark slate panel.
bool IsPanelSlate(Rgb p) { return p.luma() < 0.3f && p.b >= p.r; }
bool IsButtonGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsCard(Rgb p) { return p.luma() > 0.85f && p.r >= p.b; }

class ShopWindow : public GameWindowFixture {};

TEST_P(ShopWindow, TheArsenalTabShowsTheEquippedRifleTurningInItsViewer) {
    const RgbaImage shot = ShootScene("arsenaltab", 60);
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
    const RgbaImage shot = ShootScene("storetab", 60);
    ASSERT_EQ(shot.width, GetParam().width);
    // Six cards in two columns between the header and the tab bar.
    for (const float x0 : {0.03f, 0.52f}) {
        EXPECT_GT(Share(shot, x0, 0.18f, x0 + 0.45f, 0.72f, IsCard), 0.25f);
        EXPECT_GT(Share(shot, x0, 0.18f, x0 + 0.45f, 0.72f, IsButtonGreen), 0.08f);
    }
}

VANTOR_AT_BOTH_WINDOW_SIZES(ShopWindow);

}  // namespace
