// The computer in the player's seat for online battles, in a whole game run: through the
// menu's own buttons into the online search, its turns played to the battle's result, the
// seat line, back to the menu and into the next search; a search that never turns into a
// battle is reported and the next one begins.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameSession.h"
#include "content/OnlineAutoPlay.h"
#include "match/GameController.h"
#include "online/OnlineLobby.h"
#include "profile/PlayerDataManager.h"

namespace vantor {
namespace {

// The lobby's view of the online manager: internet, and a search that never finds a room
// unless told it is in one.
class FakeLobby final : public Component, public OnlineLobby {
public:
    bool reachable = true, connected = false, room = false;
    int searches = 0, leaves = 0;
    void Awake() override { OnlineLobby::Register(this, this); }
    bool internetReachable() const override { return reachable; }
    bool isConnected() const override { return connected; }
    bool inRoom() const override { return room; }
    void SetMatchUI(Component*, MatchingScreen*) override {}
    void SetBackgroundTimeout(float) override {}
    void JoinRoomAndStartGame() override { ++searches; }
    void ConnectRealtime() override { ++searches; }
    void LeaveRoom() override { ++leaves; }
    void GuestLogin() override {}
};

struct OnlineAutoPlayTest : test::GameSession {
    static constexpr int kStartCoins = 5000;
    std::vector<std::string> lines;
    FakeLobby* lobby = nullptr;

    void StartGame() {
        OnlineAutoPlay::Request({.startCoins = kStartCoins, .watchForStop = false,
                                 .print = [this](const std::string& line) { lines.push_back(line); }});
        Launch(21);  // a first start: the welcome page is up and has to be closed
        GameObject* go = GameObject::Create("Online");
        engine->world().DontDestroyOnLoad(go);
        lobby = go->AddComponent<FakeLobby>();
    }
    void TearDown() override {
        OnlineAutoPlay::Cancel();
        GameSession::TearDown();
    }
    // Frames until `done` holds, at most `seconds` of game time.
    template <class F>
    bool FramesUntil(F done, int seconds) {
        for (int i = 0; i < seconds * 30; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

TEST_F(OnlineAutoPlayTest, PlaysABotBattleToItsResultReportsTheSeatAndSearchesAgain) {
    StartGame();
    // The search falls back to the bot after ten seconds; a battle of ten shots each follows.
    ASSERT_TRUE(FramesUntil([&] { return !lines.empty(); }, 400)) << "no seat line; scene " << scene();
    ASSERT_EQ(lines.size(), 1u);
    const nlohmann::json seat = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(seat.is_object()) << lines[0];
    EXPECT_FALSE(seat.contains("error")) << lines[0];
    EXPECT_EQ(seat.value("botFallback", false), true);
    EXPECT_TRUE(seat["opponentAccount"].is_null());
    ASSERT_TRUE(GameController::mPlayer && GameController::oPlayer);
    const int mine = GameController::mPlayer->rounds[0].score;
    const int theirs = GameController::oPlayer->rounds[0].score;
    EXPECT_EQ(seat.value("myScore", -1), mine);
    EXPECT_EQ(seat.value("opponentScore", -1), theirs);
    // Its own shots were aimed at bottles and hit some.
    EXPECT_GT(mine, 0);
    const std::string winner = mine > theirs ? "me" : (mine < theirs ? "opponent" : "draw");
    EXPECT_EQ(seat.value("winner", std::string()), winner);
    // The stake went once, the bot battle's prize came once.
    const int prize = winner == "me" ? 1000 : (winner == "draw" ? 500 : 0);
    EXPECT_EQ(PlayerDataManager::inter().gold(), kStartCoins - 500 + prize);
    // The line carries the coins once paid, and a battle played out needed no verdict.
    EXPECT_EQ(seat.value("coins", -1), kStartCoins - 500 + prize) << lines[0];
    EXPECT_EQ(seat.value("verdict", std::string()), "none") << lines[0];

    // Through the result's button back to the menu, and the online button once more.
    const int searchesBefore = lobby->searches;
    ASSERT_TRUE(FramesUntil([&] { return lobby->searches > searchesBefore; }, 60)) << "scene " << scene();
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(OnlineAutoPlayTest, ASearchThatNeverBecomesABattleIsReportedAndTheNextOneBegins) {
    StartGame();
    // In a room nobody else joins: the lobby leaves it to the online manager, which here never
    // starts the battle.
    lobby->connected = lobby->room = true;
    ASSERT_TRUE(FramesUntil([&] { return lobby->searches == 1; }, 60));
    ASSERT_TRUE(FramesUntil([&] { return !lines.empty(); }, static_cast<int>(OnlineAutoPlay::kSearchLimitSeconds) + 5));
    const nlohmann::json line = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(line.is_object()) << lines[0];
    EXPECT_TRUE(line.contains("error")) << lines[0];
    EXPECT_GE(lobby->leaves, 1) << "the room is left before the menu reloads";
    ASSERT_TRUE(FramesUntil([&] { return lobby->searches == 2; }, 60)) << "scene " << scene();
    EXPECT_EQ(lines.size(), 1u);
}

TEST_F(OnlineAutoPlayTest, ASearchTheLobbyRefusesIsTriedAgainReportedOnceAndResumedWhenItCan) {
    StartGame();
    lobby->reachable = false;  // "No Internet Connection Found"
    ASSERT_TRUE(FramesUntil([&] { return !lines.empty(); }, 120)) << "scene " << scene();
    const nlohmann::json line = nlohmann::json::parse(lines[0], nullptr, false);
    ASSERT_TRUE(line.is_object()) << lines[0];
    EXPECT_TRUE(line.contains("error")) << lines[0];
    Frames(30 * 30);
    EXPECT_EQ(lines.size(), 1u) << "the refusals are reported once, not on every try";
    EXPECT_EQ(lobby->searches, 0);
    lobby->reachable = true;
    ASSERT_TRUE(FramesUntil([&] { return lobby->searches == 1; }, 30)) << "the next try searches";
}

}  // namespace
}  // namespace vantor
