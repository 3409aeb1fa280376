// An online battle's readiness handshake and its end when the opponent or the connection is
// lost, through the controller with test doubles for the room and the HUD's notice panel.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "support/LogCapture.h"

namespace vantor::test {
namespace {

using Status = GameController::GameStatus;

// The tests steer a match by setting fields on the fake room, the two players or the shooter, then
// running frames and reading the result from the notice, the scores and the game status. Times are
// checked a little before and a little after each limit, because Seconds rounds to whole frames.
class BattleDisconnect : public MatchTest {
protected:
    // Room, notice panel and both players are in place before StartMatch, since the match sends
    // its first ready move while starting. Turn 0 means no turn has begun; for the master, turn 1
    // is its own and turn 2 the opponent's.
    GameController* StartOnline(bool master = true, int turn = 0, bool opponentReady = true) {
        room = GameObject::Create("Room")->AddComponent<FakeRoom>();
        room->master = master;
        room->turnNumber = turn;
        notice = GameObject::Create("Hud")->AddComponent<NoticeRecorder>();
        // The players are reached through GameController itself rather than one match, so each
        // start assigns new ones and no score or ready flag carries over from an earlier case.
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer->isready = opponentReady;
        return StartMatch(MakeLevel(ShootingGameMode::OnlineBattle));
    }
    // Whole frames for about `seconds` of game time.
    void Seconds(double seconds) { Frame(static_cast<int>(seconds / kFrame + 0.5)); }
    int Mine() const { return GameController::mPlayer->rounds[0].score; }
    int Theirs() const { return GameController::oPlayer->rounds[0].score; }

    // Both pointers are replaced by each StartOnline. The offline test sets only the notice, so
    // room stays null there.
    FakeRoom* room = nullptr;
    NoticeRecorder* notice = nullptr;
};

// Ready moves are expected at 0, 5 and 10 s. Both roles repeat them, but only the master begins
// the turn once the opponent is ready.
TEST_F(BattleDisconnect, ReadyRepeatsEveryFiveSecondsUntilTheMasterBeginsTheFirstTurn) {
    // The opponent's scene loads 12 s after this one.
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "other device");
        Restart();
        auto* gc = StartOnline(master, 0, false);
        EXPECT_EQ(room->readyMoves(), 1);
        Seconds(4.9);
        EXPECT_EQ(room->readyMoves(), 1);
        Seconds(0.2);
        EXPECT_EQ(room->readyMoves(), 2);
        Seconds(5);
        EXPECT_EQ(room->readyMoves(), 3);
        EXPECT_EQ(room->turnsBegun, 0) << "no turn while the opponent is not ready";

        Seconds(1.9);  // 12 s
        GameController::oPlayer->isready = true;
        Frame();
        EXPECT_EQ(room->turnsBegun, master ? 1 : 0);
        if (!master) room->turnNumber = 1;  // the master's turn reaches this device
        gc->ChangeBattlePlayer();
        // Ten more seconds run from 12 s to 22 s, past the 15 s and 20 s marks where further ready
        // moves would have fallen.
        Seconds(10);
        EXPECT_EQ(room->readyMoves(), 3) << "the repeater stops once a turn has begun";
        EXPECT_EQ(room->turnsBegun, master ? 1 : 0);
        EXPECT_FALSE(notice->shown);
    }
}

TEST_F(BattleDisconnect, ASlowTurnNumberDoesNotBeginASecondTurn) {
    StartOnline(true, 0, true);
    // Held back before the first frame runs, so the master's request leaves the turn at 0. Eight
    // frames must still give one request, not eight; the retry comes within the next second.
    room->holdTurnNumber = true;  // the room has not answered yet
    Frame(8);                     // a quarter of a second
    EXPECT_EQ(room->turnsBegun, 1);
    Seconds(1);
    EXPECT_EQ(room->turnsBegun, 2) << "asked again while the room stays at turn 0";
    room->turnNumber = 1;
    Seconds(3);
    EXPECT_EQ(room->turnsBegun, 2);
}

// Run on the device that is not the master, with the turn number left at 0. The second case
// therefore shows that the opponent becoming ready is enough to end the thirty-second wait, even
// before a turn begins.
TEST_F(BattleDisconnect, AnOpponentNeverReadyIsTakenAsLostAfterThirtySeconds) {
    const struct Case {
        const char* name;
        double readyAt;  // < 0: never
        bool lost;
    } cases[] = {{"never ready", -1, true}, {"ready at 20 s", 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* gc = StartOnline(false, 0, false);
        if (c.readyAt > 0) {
            Seconds(c.readyAt);
            GameController::oPlayer->isready = true;
            // 20 + 9.8 brings this case to the same 29.8 s as the other, so the checks below fall
            // on either side of 30 s for both.
            Seconds(29.8 - c.readyAt);
        } else {
            Seconds(29.8);
        }
        EXPECT_FALSE(notice->shown);
        Seconds(0.3);
        EXPECT_EQ(notice->shown, c.lost);
        if (!c.lost) continue;
        EXPECT_EQ(notice->text, "Opponent Disconnected");
        // The notice starts the usual ten-second grace, so the match is decided about 40 s after
        // the start.
        Seconds(10);
        EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
        // No shot taken: a draw, both given 5.
        EXPECT_EQ(Mine(), 5);
        EXPECT_EQ(Theirs(), 5);
        EXPECT_TRUE(GameController::mPlayer->isWin);
        EXPECT_TRUE(GameController::oPlayer->isWin);
    }
}

TEST_F(BattleDisconnect, ABattleCutShortIsDecidedTenSecondsAfterItsNotice) {
    // Without a verdict, the winner gets 5 points. A quitter loses whatever the score: 5:10
    // becomes 10:10, yet only the local player wins. After a drop, three shots are too few to
    // decide, so 10:5 becomes 15:10 and both win; after six the leader wins, 15:10 becoming 20:10,
    // and a level score gives both 5.
    const struct Case {
        const char* name;
        bool quit;
        // True reports the loss by a direct call, as the opponent's. False leaves the controller
        // to notice on its next frame that this device is out of the room, which gives the network
        // text.
        bool inRoom;
        int shots, mine, theirs;
        // When set, its scores replace the local ones and decide the winners, even over a quit:
        // 15:10 here becomes 10:25, a loss. Equal scores make both win.
        std::optional<OnlineMatch::Verdict> verdict;
        const char* text;
        int mineAfter, theirsAfter;
        bool mineWins, theirsWin;
    } cases[] = {
        {"opponent quit", true, true, 2, 5, 10, {}, "Opponent Disconnected", 10, 10, true, false},
        {"drop after three shots", false, false, 3, 10, 5, {}, "Network Disconnected", 15, 10, true, true},
        {"drop after six shots, leading", false, false, 6, 15, 10, {}, "Network Disconnected", 20, 10, true, false},
        {"drop after six shots, behind", false, true, 6, 5, 10, {}, "Opponent Disconnected", 5, 15, false, true},
        {"drop after six shots, level", false, false, 6, 10, 10, {}, "Network Disconnected", 15, 15, true, true},
        {"the server's verdict", false, true, 6, 15, 10, OnlineMatch::Verdict{10, 25}, "Opponent Disconnected", 10, 25,
         false, true},
        {"the server's verdict over a quit", true, true, 2, 5, 0, OnlineMatch::Verdict{20, 20}, "Opponent Disconnected",
         20, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* gc = StartOnline(true, 2);  // the opponent's turn
        std::vector<int> rounds;
        // Subscribed before the loss, so the list holds every round update the ending raises; the
        // single 0 expected below proves there was just one.
        gc->onBattleRoundUpdate.Subscribe([&](int r) { rounds.push_back(r); });
        gc->gamingData()->setFireCount = c.shots;
        GameController::mPlayer->rounds[0].score = c.mine;
        GameController::oPlayer->rounds[0].score = c.theirs;
        room->quit = c.quit;
        room->verdict = c.verdict;
        room->room = c.inRoom;
        if (c.inRoom) gc->WinplayerAfterDisconnectOpponent();
        Frame();
        EXPECT_TRUE(notice->shown) << "the notice goes up at once";
        EXPECT_EQ(notice->text, c.text);
        Seconds(9.8);
        EXPECT_EQ(gc->gameStatus, Status::Gaming);
        EXPECT_EQ(room->disconnectNotes, 0);
        Seconds(0.3);
        // A failed assert leaves the whole test, since scores read from an undecided match would
        // mean nothing.
        ASSERT_EQ(gc->gameStatus, Status::LevelComplete);
        EXPECT_EQ(Mine(), c.mineAfter);
        EXPECT_EQ(Theirs(), c.theirsAfter);
        EXPECT_EQ(GameController::mPlayer->isWin, c.mineWins);
        EXPECT_EQ(GameController::oPlayer->isWin, c.theirsWin);
        EXPECT_EQ(room->disconnectNotes, 1) << "the result screen is told once";
        EXPECT_EQ(rounds, std::vector<int>{0});
        EXPECT_FALSE(shooter()->enabled()) << "the shooter stops with the match";
        EXPECT_EQ(profile().winCount(), c.mineWins ? 1 : 0);
        // Out of the room the loss is noticed every frame; nothing decides the match twice.
        Seconds(11);
        // Eleven seconds is longer than a full grace, so a second countdown from the same loss
        // would have run out by now.
        EXPECT_EQ(Mine(), c.mineAfter);
        EXPECT_EQ(room->disconnectNotes, 1);
    }
}

TEST_F(BattleDisconnect, InARoomThatGivesVerdictsTheServersIsAwaitedAMomentPastTheGrace) {
    // The opponent left; the room server's verdict is due when its own grace ends, which may be
    // a little after ours. Quit rule here would be 20:0; the server says 25:10.
    const struct Case {
        const char* name;
        // The verdict at 5 s must not end the battle early: it is still being played at 9.8 s. The
        // one at 11 s finds it still undecided although ten seconds have passed.
        double verdictAt;  // seconds after the notice; < 0: never
        int mineAfter, theirsAfter;
        double decidedBy;
    } cases[] = {
        {"a verdict before the grace ends", 5, 25, 10, 10.1},
        {"a verdict just after", 11, 25, 10, 11.2},
        {"none within the wait: the match's own rule", -1, 20, 0, 13.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* gc = StartOnline(true, 2);
        // Marks the room as one whose verdict is worth waiting for. With none arriving, the quit
        // rule applies after the extra wait: 15 + 5 gives 20:0.
        room->verdicts = true;
        room->quit = true;
        gc->gamingData()->setFireCount = 4;
        GameController::mPlayer->rounds[0].score = 15;
        gc->WinplayerAfterDisconnectOpponent();
        Frame();
        double t = 0;
        auto advanceTo = [&](double until) {
            if (until > t) Seconds(until - t);
            t = until;
        };
        if (c.verdictAt >= 0) {
            advanceTo(c.verdictAt);
            EXPECT_EQ(gc->gameStatus, Status::Gaming) << "nothing decided before the verdict";
            room->verdict = OnlineMatch::Verdict{25, 10};
        }
        advanceTo(9.8);
        EXPECT_EQ(gc->gameStatus, Status::Gaming);
        advanceTo(c.decidedBy);
        ASSERT_EQ(gc->gameStatus, Status::LevelComplete);
        EXPECT_EQ(Mine(), c.mineAfter);
        EXPECT_EQ(Theirs(), c.theirsAfter);
    }
}

// Each status is tried on both turns. From aiming until the hit has been shown, the local player's
// shot holds the notice back; waiting or loading does not.
TEST_F(BattleDisconnect, TheNoticeWaitsForTheLocalShotToBeShown) {
    const struct Case {
        PlayerStatus status;
        bool waits;
    } cases[] = {{PlayerStatus::ToAim, true},      {PlayerStatus::Aim, true},        {PlayerStatus::Fire, true},
                 {PlayerStatus::BulletFly, true},  {PlayerStatus::ShowHitPos, true}, {PlayerStatus::Wait, false},
                 {PlayerStatus::LoadBullet, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        for (const bool localTurn : {true, false}) {
            SCOPED_TRACE(localTurn ? "own turn" : "opponent's turn");
            Restart();
            auto* gc = StartOnline(true, localTurn ? 1 : 2);
            shooter()->currentStatus = c.status;
            gc->WinplayerAfterDisconnectOpponent();
            Frame(3);
            // The opponent's shot being shown here never holds the notice up.
            const bool waits = c.waits && localTurn;
            EXPECT_EQ(notice->shown, !waits);
            if (!waits) continue;
            // Twelve seconds would outlast the grace if it were counted from the loss; it starts
            // only when the notice appears.
            Seconds(12);
            EXPECT_EQ(gc->gameStatus, Status::Gaming) << "no grace period before the notice";
            shooter()->currentStatus = PlayerStatus::Wait;
            Frame();
            EXPECT_TRUE(notice->shown);
            EXPECT_EQ(notice->text, "Opponent Disconnected");
            Seconds(10.1);
            EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
        }
    }
}

TEST_F(BattleDisconnect, ComingBackWithinTheGraceLetsTheBattleGoOn) {
    auto* gc = StartOnline(true, 2);
    room->room = false;
    Frame();
    ASSERT_TRUE(notice->shown);
    EXPECT_TRUE(gc->disconnectPending());
    Seconds(6);
    // The room must be back before the cancel, or the next frame would notice the loss again and
    // raise a new notice.
    room->room = true;
    gc->CancelDisconnect();
    EXPECT_FALSE(notice->shown);
    EXPECT_FALSE(gc->disconnectPending());
    // With the 6 s already spent this makes 21 s, well past the point where the first countdown
    // would have ended the match.
    Seconds(15);
    EXPECT_EQ(gc->gameStatus, Status::Gaming);
    EXPECT_FALSE(notice->shown);
    EXPECT_EQ(room->disconnectNotes, 0);

    // A later loss gets a full grace period of its own.
    gc->WinplayerAfterDisconnectOpponent();
    Frame();
    EXPECT_TRUE(notice->shown);
    // Had the earlier 6 s been kept, the match would end about 4 s into this wait.
    Seconds(9.8);
    EXPECT_EQ(gc->gameStatus, Status::Gaming);
    Seconds(0.3);
    EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
}

TEST_F(BattleDisconnect, ALossAfterTheMatchHasEndedChangesNothing) {
    auto* gc = StartOnline(true, 2);
    gc->gamingData()->setFireCount = 9;
    GameController::mPlayer->rounds[0].score = 25;
    GameController::oPlayer->rounds[0].score = 20;
    gc->NextRound();  // the round's last shot ends the battle
    ASSERT_EQ(gc->gameStatus, Status::LevelComplete);
    // Each way of reporting or cancelling a loss is tried on the finished match. A loss still
    // acted on would show a notice, add a note or change the 25:20 score within the 11 s below.
    gc->WinplayerAfterDisconnectOpponent();
    EXPECT_FALSE(gc->isdiscconect);
    gc->DisconnectPlayer();
    gc->CancelDisconnect();
    Seconds(11);
    EXPECT_FALSE(notice->shown);
    EXPECT_EQ(Mine(), 25);
    EXPECT_EQ(Theirs(), 20);
    EXPECT_EQ(room->disconnectNotes, 0);
}

TEST_F(BattleDisconnect, OfflineBattlesHaveNoReadinessOrLossCheck) {
    GameController::mPlayer = std::make_shared<ShootingPlayer>();
    GameController::oPlayer = std::make_shared<ShootingPlayer>();
    notice = GameObject::Create("Hud")->AddComponent<NoticeRecorder>();
    auto* gc = StartMatch(MakeLevel(ShootingGameMode::Battle));
    gc->WinplayerAfterDisconnectOpponent();
    // Longer than the thirty-second readiness wait and the ten-second grace together, so either
    // check running here would have ended the battle.
    Seconds(45);
    EXPECT_FALSE(notice->shown);
    EXPECT_EQ(gc->gameStatus, Status::Gaming);
}

// The bot flag alone is not enough: it counts only in the offline battle mode and without a second
// player, so a flag left over from an earlier match starts no countdown.
TEST_F(BattleDisconnect, TheBotCountdownRunsInBotBattlesOnly) {
    const struct Case {
        const char* name;
        ShootingGameMode mode;
        bool botFlag, twoPlayers, counts;
    } cases[] = {
        {"bot battle", ShootingGameMode::Battle, true, false, true},
        {"computer battle", ShootingGameMode::Battle, false, false, false},
        {"stale bot flag, two players", ShootingGameMode::Battle, true, true, false},
        {"stale bot flag, online", ShootingGameMode::OnlineBattle, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        auto* countdown = GameObject::Create("Countdown")->AddComponent<CountdownRecorder>();
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        // Both flags belong to GameController itself, not to one match, so every case sets them
        // before starting.
        GameController::IsonlinebotBattle = c.botFlag;
        GameController::Is2playerBattle = c.twoPlayers;
        auto* gc = StartMatch(MakeLevel(c.mode));
        gc->ChangeBattlePlayer();
        // Checks only whether a countdown started after the change of player, not how many times.
        EXPECT_EQ(countdown->starts.empty(), !c.counts);
    }
}

}  // namespace
}  // namespace vantor::test
