// In an online battle a press only starts an aim when the turn is really the player's.
#include <gtest/gtest.h>

#include <functional>

#include "ShooterTestSupport.h"
#include "shooting/ShooterHud.h"

namespace vantor::test {
namespace {

// The turn manager's state as the gate reads it; every send is recorded.
class TurnRoom final : public Component, public OnlineMatch {
public:
    // The defaults describe an open turn: turn 1 has begun, 20 seconds are left and nobody has
    // finished. The overrides below return these fields directly, so a test closes the turn by
    // changing one of them.
    bool finishedByMe = false, completedByAll = false;
    float secondsLeft = 20;
    int turnNumber = 1;
    std::vector<std::pair<std::string, bool>> moves;
    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }
    bool inRoom() const override { return true; }
    bool isMasterClient() const override { return true; }
    int turn() const override { return turnNumber; }
    std::string windText() const override { return {}; }
    // Moves are the only traffic kept, in the order sent; room properties and events are dropped.
    // The text is copied because a string_view does not own its characters and the record outlives
    // the call.
    void SendMove(std::string_view move, bool finished) override { moves.emplace_back(std::string(move), finished); }
    void SetRoomProperty(std::string_view, std::string_view) override {}
    std::string RoomProperty(std::string_view) const override { return {}; }
    void RaiseEvent(NetEventCode, std::string_view) override {}
    bool isFinishedByMe() const override { return finishedByMe; }
    bool isCompletedByAll() const override { return completedByAll; }
    float remainingSecondsInTurn() const override { return secondsLeft; }
};

class WaitPanel final : public Component, public ShooterHud {
public:
    bool showing = false;
    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }
    bool waitPanelShowing() const override { return showing; }
    void ShowScoreButton() override {}
};

class OnlineGate : public ShooterTest {
protected:
    // Puts the room, the panel and both players in place before the shooter starts, with the
    // opponent ready, so the turn is open unless a test closes it. The room and panel pointers
    // belong to the world they were created in, so after a Restart this must run again before they
    // are used.
    ShootingPlayerController* StartOnline() {
        room = GameObject::Create("Room")->AddComponent<TurnRoom>();
        panel = GameObject::Create("Hud")->AddComponent<WaitPanel>();
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer->isready = true;
        return StartShooter(MakeLevel(ShootingGameMode::OnlineBattle));
    }

public:
    // Public because the case lambdas reach these through an OnlineGate reference. A TEST_F body
    // is a class derived from the fixture, and C++ grants it protected access only through its own
    // type.
    TurnRoom* room = nullptr;
    WaitPanel* panel = nullptr;
};

TEST_F(OnlineGate, APressIsIgnoredUnlessTheTurnIsOpenToThePlayer) {
    struct Case {
        const char* why;
        std::function<void(OnlineGate&, ShootingPlayerController&)> close;  // null: nothing closes it
    };
    const Case cases[] = {
        {"an open turn", nullptr},
        {"the other side is not ready", [](OnlineGate&, ShootingPlayerController&) { GameController::oPlayer->isready = false; }},
        // Before the first turn both devices hold a placeholder turn for their own player; a
        // shot then would be refused by the room and leave the two devices a shot apart.
        {"no turn has begun yet", [](OnlineGate& t, ShootingPlayerController&) { t.room->turnNumber = 0; }},
        {"the player finished this turn", [](OnlineGate& t, ShootingPlayerController&) { t.room->finishedByMe = true; }},
        {"everybody completed the turn", [](OnlineGate& t, ShootingPlayerController&) { t.room->completedByAll = true; }},
        {"the turn has no time left", [](OnlineGate& t, ShootingPlayerController&) { t.room->secondsLeft = 0; }},
        {"already fired in this turn", [](OnlineGate&, ShootingPlayerController& s) { s.fired = true; }},
        {"waiting for the opponent", [](OnlineGate& t, ShootingPlayerController&) { t.panel->showing = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Restart();
        ShootingPlayerController* shooter = StartOnline();
        ASSERT_NE(shooter, nullptr);
        // Sets the shooter's own flags for a player who has not fired, so that the one change made
        // by close decides the outcome. This has to come before close, since one case sets fired
        // back to true.
        shooter->m_isAIControl = false;
        shooter->fired = false;
        if (c.close) c.close(*this, *shooter);
        Press({100, 480});
        // Dragging 200 to the right gives an accepted press something to turn the view with, so
        // isRotateView tells the two outcomes apart.
        engine().input().QueuePointerMove({300, 480});
        Frame(3);
        if (c.close) {
            EXPECT_EQ(shooter->status(), PlayerStatus::Wait);
            EXPECT_FALSE(shooter->isRotateView) << "a refused press does not turn the view either";
        } else {
            EXPECT_EQ(shooter->status(), PlayerStatus::ToAim);
            EXPECT_TRUE(shooter->isRotateView);
        }
    }
}

TEST_F(OnlineGate, ThePlayersReleaseSendsFireToTheOtherSide) {
    ShootingPlayerController* shooter = StartOnline();
    Press();
    Seconds(1.5);
    ASSERT_EQ(shooter->status(), PlayerStatus::Aim);
    // Drops whatever was sent while aiming, so front() is the first move caused by the release.
    // The false expected beside FIRE means that this move does not finish the turn.
    room->moves.clear();
    Release();
    ASSERT_FALSE(room->moves.empty());
    EXPECT_EQ(room->moves.front(), std::make_pair(std::string("FIRE"), false));
}

TEST_F(OnlineGate, ARelayedStatusReachesOnlyTheShooterOfAMatchInPlay) {
    const struct Case {
        const char* why;
        const char* status;
        bool endMatch, dropController;
        PlayerStatus expected;
    } cases[] = {
        {"in play: the opponent fired", "FIRE", false, false, PlayerStatus::Fire},
        {"in play: the opponent's shot is over", "LOADBULLET", false, false, PlayerStatus::LoadBullet},
        {"the match has ended", "FIRE", true, false, PlayerStatus::Wait},
        {"the match has ended", "LOADBULLET", true, false, PlayerStatus::Wait},
        {"no match any more", "FIRE", false, true, PlayerStatus::Wait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.why << ": " << c.status);
        Restart();
        ShootingPlayerController* shooter = StartOnline();
        ASSERT_NE(shooter, nullptr);
        // The last three rows also expect Wait, so starting from it is what lets them show that
        // the relayed status was ignored.
        ASSERT_EQ(shooter->status(), PlayerStatus::Wait);
        if (c.endMatch) controller->SetStatus(GameController::GameStatus::LevelComplete);
        if (c.dropController) {
            engine().world().Destroy(controller->gameObject());
            Frame();
        }
        shooter->SetOnlineStatus(c.status);
        // Checked with no frame in between, so the status must change inside the call itself.
        EXPECT_EQ(shooter->status(), c.expected);
    }
}

}  // namespace
}  // namespace vantor::test
