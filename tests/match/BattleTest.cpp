// Battles on this device: turns, the round's decision, pay and counters.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"

namespace vantor::test {
namespace {

using Status = GameController::GameStatus;

// Battles keep both contestants and the mode flags in GameController's static fields, which
// MatchTest clears on every Restart. A test that restarts has to set them again, usually through
// StartBattle, and must not reuse a controller pointer obtained earlier.
class Battle : public MatchTest {
protected:
    // Fills the static fields first and starts the match last, because StartMatch runs the first
    // frame before it returns. With both flags off the opponent is the computer. Bottles or a
    // countdown the controller should find from the start have to exist before this call.
    GameController* StartBattle(bool twoPlayers = false, bool bot = false) {
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::Is2playerBattle = twoPlayers;
        GameController::IsonlinebotBattle = bot;
        return StartMatch(MakeLevel(ShootingGameMode::Battle));
    }
    // Objects tagged "bottle" that the controller collects on its first frame.
    void AddBottles(int count) {
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Bottle_" + std::to_string(i + 1));
            go->tag("bottle");
            auto* t = go->AddComponent<ShootingTarget>();
            t->score = 5;
            t->isHitDestroy = true;
        }
    }
};

TEST_F(Battle, TurnsAlternateAndTheComputerAimsOnItsTurn) {
    for (const bool twoPlayers : {false, true}) {
        SCOPED_TRACE(twoPlayers ? "two players" : "against the computer");
        Restart();
        std::vector<std::shared_ptr<ShootingPlayer>> turns;
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::Is2playerBattle = twoPlayers;
        auto* gc = StartMatch(MakeLevel(ShootingGameMode::Battle));
        // Subscribing after the start leaves the opening turn out of the list, so four shots
        // record other, local, other, local.
        gc->onPlayerChange.Subscribe([&](std::shared_ptr<ShootingPlayer> p) { turns.push_back(p); });
        EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer) << "the local player shoots first";
        for (int shot = 0; shot < 4; ++shot) shooter()->Shoot(0);
        const auto m = GameController::mPlayer, o = GameController::oPlayer;
        EXPECT_EQ(turns, (std::vector<std::shared_ptr<ShootingPlayer>>{o, m, o, m}));
        // The turn reaches the computer after shots 1 and 3, with one aim each time; a second
        // human at the device gets none.
        EXPECT_EQ(shooter()->aiAims, twoPlayers ? 0 : 2);
        EXPECT_EQ(gc->gamingData()->setFireCount, 4);
    }
}

TEST_F(Battle, TheRoundIsDecidedAfterTenShotsOrADraw) {
    const struct Case {
        const char* why;
        std::vector<int> rings;  // alternating: local player first
        bool localWins, otherWins;
        int winsCounted;
    } cases[] = {
        {"local player ahead", {5, 0, 5, 0, 5, 0, 0, 0, 0, 0}, true, false, 1},
        {"other player ahead", {0, 5, 0, 5, 0, 0, 0, 0, 0, 0}, false, true, 0},
        {"25 all is a draw", {5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, true, true, 1},
    };
    // Even indexes are local shots: the first case is 5 + 5 + 5 = 15 against 0, the second 0
    // against 5 + 5 = 10, the third 25 each. No bottles are placed, so the shot count alone has to
    // end these rounds.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Restart();
        auto* gc = StartBattle();
        std::vector<int> decided;
        gc->onBattleRoundUpdate.Subscribe([&](int round) { decided.push_back(round); });
        const int coins = profile().gold();
        for (std::size_t i = 0; i < c.rings.size(); ++i) {
            // Checked before each shot, so the battle must stay open through nine shots whatever
            // the lead.
            ASSERT_EQ(gc->gameStatus, Status::Gaming) << "shot " << i;
            shooter()->Shoot(c.rings[i]);
        }
        EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
        // The decision is announced once, with round index 0, although roundCount stands at 1 by
        // the time the battle is over.
        EXPECT_EQ(decided, std::vector<int>{0});
        EXPECT_EQ(GameController::mPlayer->GetRoundWin(0), c.localWins);
        EXPECT_EQ(GameController::oPlayer->GetRoundWin(0), c.otherWins);
        EXPECT_EQ(GameController::mPlayer->isWin, c.localWins);
        EXPECT_EQ(GameController::oPlayer->isWin, c.otherWins);
        // A draw marks both contestants as winners yet adds a single win to the profile; a loss
        // adds none.
        EXPECT_EQ(profile().winCount(), c.winsCounted);
        EXPECT_EQ(profile().gold(), coins) << "battle pay is the result screen's";
        EXPECT_EQ(gc->gamingData()->roundCount, 1);
        EXPECT_FALSE(shooter()->enabled());
    }
}

// The scripted shooter reports rings and breaks no bottle, so the test plants the marker itself.
// Two shots are far short of ten, which leaves the marker as the reason NextRound ends the match.
// The score is 5 against 5, so both contestants win, as in the 25-all draw.
TEST_F(Battle, TheShotThatBreaksTheLastBottleEndsTheMatchAtOnce) {
    AddBottles(2);
    auto* gc = StartBattle();
    shooter()->Shoot(5);
    shooter()->Shoot(5);
    // The shooter finds no bottle standing and marks the round over before reloading.
    gc->gamingData()->setFireCount = GameController::kNoBottleLeft;
    gc->NextRound();
    EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
    // The marker shares its field with the shot count, so it must be gone once the round is
    // closed.
    EXPECT_EQ(gc->gamingData()->setFireCount, 0);
    EXPECT_TRUE(GameController::mPlayer->isWin && GameController::oPlayer->isWin);
}

TEST_F(Battle, ADecidedBattlePassesNoTurnAndStartsNoAimOrCountdown) {
    // Registers itself in Awake, so it has to be in the scene before the match starts its first
    // turn.
    GameObject::Create("Countdown")->AddComponent<CountdownRecorder>();
    auto* gc = StartBattle(false, true);
    auto* countdown = dynamic_cast<CountdownRecorder*>(TurnCountdown::current());
    for (int i = 0; i < 10; ++i) shooter()->Shoot(i % 2 ? 0 : 5);
    ASSERT_EQ(gc->gameStatus, Status::LevelComplete);
    // Snapshots are taken after the end, so whatever the two extra calls below change would show
    // up on its own.
    const auto turn = gc->gamingData()->currentPlayer;
    const int aims = shooter()->aiAims;
    const std::size_t countdowns = countdown->starts.size();
    gc->NextRound();
    gc->ChangeBattlePlayer();
    EXPECT_EQ(gc->gamingData()->currentPlayer, turn);
    EXPECT_EQ(shooter()->aiAims, aims);
    EXPECT_EQ(countdown->starts.size(), countdowns);
    // The turn passes to the computer after shots 1, 3, 5, 7 and 9, and the tenth shot ends the
    // battle: five aims.
    EXPECT_EQ(aims, 5) << "one computer aim per computer turn before the end";
}

TEST_F(Battle, OnlyTheLocalPlayersHitsCountByFivePointSteps) {
    struct Case {
        bool twoPlayers;
        std::vector<int> rings;
        int hits;
    };
    // A local ring is worth ring / 5 hits with the remainder dropped: 10 gives 2, 4 gives 0, 7
    // gives 1. Indexes 1 and 3 are the opponent's and add nothing, and with two players on one
    // device even the local 10s leave the counter at 0.
    for (const Case& c : {Case{false, {10, 10, 4, 10}, 2 + 0}, Case{false, {7, 0, 5, 0}, 1 + 1},
                          Case{true, {10, 10, 10, 10}, 0}}) {
        Restart();
        auto* gc = StartBattle(c.twoPlayers);
        std::vector<int> scores;
        gc->onScoreupdate.Subscribe([&](int s) { scores.push_back(s); });
        for (int ring : c.rings) shooter()->Shoot(ring);
        EXPECT_EQ(profile().TotalhitsComplete(), c.hits);
        EXPECT_EQ(scores, c.rings);
        EXPECT_EQ(GameController::mPlayer->rounds[0].score, c.rings[0] + c.rings[2]);
        EXPECT_EQ(GameController::oPlayer->rounds[0].score, c.rings[1] + c.rings[3]);
    }
}

TEST_F(Battle, BotCountdownRestartsEveryTurnAndATimeOutOnTheLocalTurnIsAMiss) {
    GameObject::Create("Countdown")->AddComponent<CountdownRecorder>();
    auto* gc = StartBattle(false, true);
    auto* countdown = dynamic_cast<CountdownRecorder*>(TurnCountdown::current());
    EXPECT_EQ(countdown->starts, std::vector<float>{20});
    int shots = 0;
    gc->onGetScore.Subscribe([&](int) { ++shots; });

    // The local player is aiming when the clock runs out: a miss, and the turn passes.
    shooter()->currentStatus = PlayerStatus::Aim;
    // The scripted shooter ends a shot from Update only while its status is LoadBullet, so the
    // turn is checked after a frame, not straight after this call.
    gc->TimeOut();
    Frame();  // the reload step ends the shot
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::oPlayer);
    EXPECT_EQ(gc->gamingData()->setFireCount, 1);
    // One start for the opening turn and one for the turn that has just passed.
    EXPECT_EQ(countdown->starts.size(), 2u);

    // On the computer's turn the time-out does nothing.
    gc->TimeOut();
    Frame();
    EXPECT_EQ(shots, 1);
    EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::oPlayer);
}

TEST_F(Battle, ATimeOutDuringAShotBooksNothingAndTheShotCountsOnce) {
    for (const PlayerStatus during : {PlayerStatus::Fire, PlayerStatus::BulletFly, PlayerStatus::ShowHitPos,
                                      PlayerStatus::LoadBullet}) {
        SCOPED_TRACE(static_cast<int>(during));
        Restart();
        auto* gc = StartBattle(false, true);
        int shots = 0;
        gc->onGetScore.Subscribe([&](int) { ++shots; });
        shooter()->BeginShot();
        // No frame may run between here and EndShot: in the LoadBullet case Update would call
        // NextRound and end the turn before the hit is booked.
        shooter()->currentStatus = during;
        gc->TimeOut();
        EXPECT_EQ(shots, 0);
        EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer);
        shooter()->currentStatus = PlayerStatus::BulletFly;
        FireData hit;
        hit.ring = 5;
        shooter()->EndShot(hit);
        // EndShot has already called NextRound and left the status at Wait, so this frame must not
        // end a second shot.
        Frame();
        EXPECT_EQ(shots, 1);
        EXPECT_EQ(GameController::mPlayer->rounds[0].score, 5);
        EXPECT_EQ(gc->gamingData()->setFireCount, 1);
        EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::oPlayer);
    }
}

}  // namespace
}  // namespace vantor::test
