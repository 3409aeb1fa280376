// The battle tab and the settings panel as a player sees them in a real window, at both
// sizes, checked by sampled colours and kept under the build's screenshots/ folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameWindowFixture.h"
#include "RenderTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

bool IsGreen(Rgb p) { return p.g > 0.55f && p.r < 0.5f && p.b < 0.45f; }
bool IsRed(Rgb p) { return p.r > 0.75f && p.g < 0.5f && p.b < 0.5f; }
bool IsBlue(Rgb p) { return p.b > 0.7f && p.r < 0.5f; }
bool IsGold(Rgb p) { return p.r > 0.8f && p.g > 0.6f && p.b < 0.35f; }
// Colourful art (avatars, a stage picture), not the cream panel, the dark tray or greys.
bool IsColourful(Rgb p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 0.25f; }

class LobbyWindow : public GameWindowFixture {};

TEST_P(LobbyWindow, TheBattleTabShowsTheStageWithOneLitStarAndTheThreeBattleButtons) {
    const RgbaImage lobby = ShootScene("lobbyview", 60);
    ASSERT_EQ(lobby.width, GetParam().width);
    EXPECT_GT(Share(lobby, 0.37f, 0.6f, 0.63f, 0.73f, IsColourful), 0.6f) << "the stage's picture";
    EXPECT_GT(Share(lobby, 0.37f, 0.5f, 0.43f, 0.54f, IsGold), 0.08f) << "the first star is lit";
    EXPECT_LT(Share(lobby, 0.47f, 0.5f, 0.53f, 0.54f, IsGold), 0.03f) << "the second is grey";
    EXPECT_GT(Share(lobby, 0.35f, 0.37f, 0.8f, 0.42f, IsGreen), 0.5f) << "VS COMPUTER";
    EXPECT_GT(Share(lobby, 0.35f, 0.27f, 0.8f, 0.32f, IsBlue), 0.4f) << "2 PLAYERS";
    EXPECT_GT(Share(lobby, 0.35f, 0.17f, 0.8f, 0.22f, IsRed), 0.5f) << "ONLINE";
}

TEST_P(LobbyWindow, TheSettingsPanelShowsTheAvatarsTheSwitchesAndSave) {
    const RgbaImage settings = ShootScene("settingsview", 60);
    ASSERT_EQ(settings.width, GetParam().width);
    EXPECT_GT(Share(settings, 0.2f, 0.83f, 0.8f, 0.87f, IsBlue), 0.5f) << "the title ribbon";
    EXPECT_GT(Share(settings, 0.12f, 0.59f, 0.88f, 0.63f, IsColourful), 0.4f) << "the first row of avatars";
    EXPECT_GT(Share(settings, 0.15f, 0.3f, 0.45f, 0.32f, IsBlue), 0.4f) << "the sound switch";
    EXPECT_GT(Share(settings, 0.55f, 0.17f, 0.85f, 0.21f, IsGreen), 0.5f) << "Save";
}

VANTOR_AT_BOTH_WINDOW_SIZES(LobbyWindow);

}  // namespace
