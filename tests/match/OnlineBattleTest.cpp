// Online battles through the controller, with a test double standing in for the room.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchTestSupport.h"
#include "support/LogCapture.h"

namespace vantor::test {
namespace {

using Status = GameController::GameStatus;

std::string WindList(const std::string& entry) {
    std::string text;
    for (int i = 0; i < 10; ++i) text += (i ? ":" : "") + entry;
    return text;
}

class OnlineBattle : public MatchTest {
protected:
    GameController* StartOnline(bool master = true, int turn = 0, bool withWind = false) {
        room = GameObject::Create("Room")->AddComponent<FakeRoom>();
        room->master = master;
        room->turnNumber = turn;
        room->wind = WindList("0.6;-0.8;0;0.75;ME");
        marks = GameObject::Create("BattleHud")->AddComponent<MarksRecorder>();
        for (const char* name : {"A", "B", "C"}) {
            GameObject* go = GameObject::Create(name);
            go->tag("bottle");
            auto* t = go->AddComponent<ShootingTarget>();
            t->score = 5;
            t->isHitDestroy = true;
        }
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        auto level = MakeLevel(ShootingGameMode::OnlineBattle);
        level->m_haveWind = withWind;
        return StartMatch(level);
    }
    FakeRoom* room = nullptr;
    MarksRecorder* marks = nullptr;
};

TEST_F(OnlineBattle, TheSceneAnnouncesItselfReady) {
    auto* gc = StartOnline();
    ASSERT_FALSE(room->moves.empty());
    EXPECT_EQ(room->moves.front(), std::make_pair(std::string("READY"), false));
    EXPECT_TRUE(GameController::mPlayer->isready);
    EXPECT_EQ(gc->wind.size(), 10u);
    EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer);
}

TEST_F(OnlineBattle, ALocalShotPublishesItsRecordAndSendsItsEntry) {
    const struct Case {
        std::vector<std::string> broken;
        int ring;
        std::string move, record;
    } cases[] = {
        {{"A", "B"}, 10, "+Move A;B", "A;B,0,0,0,0,0,0,0,0,0"},
        {{"-1"}, 0, "+Move -1", "-1,0,0,0,0,0,0,0,0,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.move);
        Restart();
        auto* gc = StartOnline();
        for (const std::string& name : c.broken) gc->OnAddRoundData(name, false);
        FireData data;
        data.ring = c.ring;
        gc->Fired(data);
        EXPECT_EQ(room->properties["Round"], c.record);
        EXPECT_EQ(room->moves.back(), std::make_pair(c.move, false));
        EXPECT_EQ(GameController::mPlayer->rounds[0].score, c.ring);
        EXPECT_EQ(profile().TotalhitsComplete(), c.ring / 5);
        EXPECT_EQ(marks->mine.count(0), 1u);
        EXPECT_EQ(marks->mine[0], c.ring > 0);
    }
}

TEST_F(OnlineBattle, ARemoteEntryBreaksTheNamedBottlesAndScoresFivePointsEach) {
    auto* gc = StartOnline(true, 2);  // an even turn belongs to the other device
    ASSERT_EQ(gc->gamingData()->currentPlayer, GameController::oPlayer);
    std::vector<int> scores;
    gc->onGetScore.Subscribe([&](int s) { scores.push_back(s); });
    room->properties["Round"] = "A;B,0,0,0,0,0,0,0,0,0";

    gc->OnAddRoundData("A;B", true);
    EXPECT_FALSE(GameObject::Find("A"));
    EXPECT_FALSE(GameObject::Find("B"));
    EXPECT_TRUE(GameObject::Find("C"));
    EXPECT_EQ(gc->_bulletdata[0], "A;B");
    EXPECT_EQ(GameController::oPlayer->rounds[0].score, 10);
    EXPECT_EQ(scores, std::vector<int>{10});
    // Entry 0 is the first shooter's: the master client's, which is this device.
    EXPECT_TRUE(marks->mine[0]);
    // A replayed break is not recorded or announced again by the bottle itself.
    EXPECT_EQ(gc->_bulletdata[0], "A;B");
}

TEST_F(OnlineBattle, ARemoteEntryIsCheckedAndAnythingUnacceptableIsBookedAsAMiss) {
    const std::string longName(GameController::kMaxShotEntryLength + 1, 'A');
    const struct Case {
        std::string entry;
        std::string booked;
        int score;
        std::vector<std::string> standing;
        bool replayBrokeA = false;  // this device's replay of the shot broke A on screen first
    } cases[] = {
        {"A", "A", 5, {"B", "C"}},
        {"B;C", "B;C", 10, {"A"}},
        {"-1", "-1", 0, {"A", "B", "C"}},
        {"A", "A", 5, {"B", "C"}, true},            // broken here by this very shot: still scores
        {"A;A", "-1", 0, {"A", "B", "C"}},          // the same bottle twice
        {"Nowhere", "-1", 0, {"A", "B", "C"}},      // not a bottle of this match
        {"A;Nowhere", "-1", 0, {"A", "B", "C"}},    // one bad name spoils the entry
        {"Broken", "-1", 0, {"A", "B", "C"}},       // broken by an earlier shot
        {"A;", "-1", 0, {"A", "B", "C"}},
        {"", "-1", 0, {"A", "B", "C"}},
        {"0", "-1", 0, {"A", "B", "C"}},
        {"A;-1", "-1", 0, {"A", "B", "C"}},
        {longName, "-1", 0, {"A", "B", "C"}},
        {"A,B", "-1", 0, {"A", "B", "C"}},          // would split the round record
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.substr(0, 20) + (c.replayBrokeA ? " after the replay" : ""));
        Restart();
        GameObject* broken = GameObject::Create("Broken");
        broken->tag("bottle");
        broken->AddComponent<ShootingTarget>()->isHitDestroy = true;
        auto* gc = StartOnline(true, 2);
        // The second shot of the round; the first broke "Broken".
        gc->gamingData()->setFireCount = 1;
        gc->_bulletdata[0] = "Broken";
        broken->SetActive(false);
        if (c.replayBrokeA) {
            GameObject::Find("A")->SetActive(false);
            gc->_bulletdata[1] = "A";
        }
        gc->OnAddRoundData(c.entry, true);
        EXPECT_EQ(gc->_bulletdata[1], c.booked);
        EXPECT_EQ(GameController::oPlayer->rounds[0].score, c.score);
        for (const char* name : {"A", "B", "C"}) {
            const bool expected = std::find(c.standing.begin(), c.standing.end(), name) != c.standing.end();
            EXPECT_EQ(GameObject::Find(name) != nullptr, expected) << name;
        }
        // Both devices move on to the next shot whatever the entry was.
        gc->NextRound();
        EXPECT_EQ(gc->gamingData()->setFireCount, 2);
    }
}

TEST_F(OnlineBattle, ARemoteEntryOutsideTheOpponentsTurnOrAfterTheMatchIsDropped) {
    // Turn 1 is the master's own: nothing received may score for either side.
    auto* gc = StartOnline(true, 1);
    gc->OnAddRoundData("A", true);
    EXPECT_EQ(gc->_bulletdata[0], "0");
    EXPECT_EQ(GameController::mPlayer->rounds[0].score, 0);
    EXPECT_TRUE(GameObject::Find("A"));

    room->turnNumber = 2;
    gc->ChangeBattlePlayer();
    gc->DisconnectPlayer();  // the match ends
    const int score = GameController::oPlayer->rounds[0].score;
    gc->OnAddRoundData("A", true);
    EXPECT_EQ(GameController::oPlayer->rounds[0].score, score);
    EXPECT_TRUE(GameObject::Find("A"));
}

TEST_F(OnlineBattle, TheRoundDisplayMarksEachShooterByTurnOrder) {
    for (const bool master : {true, false}) {
        SCOPED_TRACE(master ? "master" : "other device");
        Restart();
        auto* gc = StartOnline(master);
        gc->OnUpdateRoundData("A,-1,B;C,0,0,0,0,0,0,0");
        auto& first = master ? marks->mine : marks->theirs;
        auto& second = master ? marks->theirs : marks->mine;
        EXPECT_EQ(first, (std::map<int, bool>{{0, true}, {1, true}}));
        EXPECT_EQ(second, (std::map<int, bool>{{0, false}}));
        marks->mine.clear();
        marks->theirs.clear();
        gc->OnUpdateRoundData("");
        EXPECT_TRUE(marks->mine.empty() && marks->theirs.empty());
    }
}

TEST_F(OnlineBattle, TurnsFollowTheTurnNumberAndTheMasterShootsOnOddTurns) {
    // Each case plays the turns from 1 up to `turn`, as the turn manager hands them out.
    const struct Case {
        bool master;
        int turn;
        bool local;
        bool firstTime;
    } cases[] = {{true, 1, true, false},  {true, 2, false, false}, {true, 3, true, false},
                 {false, 1, false, true}, {false, 2, true, false}, {false, 3, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "master " << c.master << " turn " << c.turn);
        Restart();
        auto* gc = StartOnline(c.master, 0);
        for (int turn = 1; turn < c.turn; ++turn) {
            room->turnNumber = turn;
            gc->ChangeBattlePlayer();
        }
        room->turnNumber = c.turn;
        const int aims = shooter()->aiAims;
        gc->ChangeBattlePlayer();
        EXPECT_EQ(gc->gamingData()->currentPlayer, c.local ? GameController::mPlayer : GameController::oPlayer);
        // The opponent's first turn shows its aim once the scene has settled, not at once.
        EXPECT_EQ(shooter()->aiAims, aims + (c.local || c.firstTime ? 0 : 1));
        EXPECT_EQ(GameController::isfirsttime, c.firstTime);
    }
}

TEST_F(OnlineBattle, TheOtherDevicesFirstTurnAfterTheReadyWaitIsMarkedFirst) {
    // The usual start: the scene is made at turn 0 with its placeholder contestant, and
    // turn 1 (the master's) arrives later.
    auto* gc = StartOnline(false, 0);
    std::vector<std::shared_ptr<ShootingPlayer>> changes;
    gc->onPlayerChange.Subscribe([&](std::shared_ptr<ShootingPlayer> p) { changes.push_back(p); });
    room->turnNumber = 1;
    gc->ChangeBattlePlayer();
    EXPECT_TRUE(GameController::isfirsttime);
    EXPECT_TRUE(changes.empty());
    Frame(8);  // 0.25 s
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], GameController::oPlayer);
    EXPECT_EQ(shooter()->aiAims, 1);
}

TEST_F(OnlineBattle, TheOtherDevicesFirstTurnWaitsForTheSceneToSettle) {
    // Created straight into turn 1 on the device that is not the master.
    auto* gc = StartOnline(false, 1);
    EXPECT_TRUE(GameController::isfirsttime);
    EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::oPlayer);
    std::vector<std::shared_ptr<ShootingPlayer>> changes;
    gc->onPlayerChange.Subscribe([&](std::shared_ptr<ShootingPlayer> p) { changes.push_back(p); });
    EXPECT_EQ(shooter()->aiAims, 0);
    Frame(4);  // 0.125 s
    EXPECT_TRUE(changes.empty());
    Frame(4);  // 0.25 s
    EXPECT_EQ(changes.size(), 1u);
    EXPECT_EQ(shooter()->aiAims, 1);
}

TEST_F(OnlineBattle, TheEndOfALocalShotSendsFinishUnlessTheTurnHadTimedOut) {
    auto* gc = StartOnline(true, 1);
    ASSERT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer);
    shooter()->Shoot(5);
    EXPECT_EQ(room->moves.back(), std::make_pair(std::string("FINISH"), true));
    EXPECT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer) << "online the turn passes with the turn manager";

    // The waiting device's clock ran out: its next end of shot sends nothing.
    room->turnNumber = 2;
    gc->ChangeBattlePlayer();
    gc->TimeOut();
    EXPECT_TRUE(gc->sendfinish);
    const std::size_t sent = room->moves.size();
    gc->OnAddRoundData("-1", true);
    gc->NextRound();
    EXPECT_FALSE(gc->sendfinish);
    EXPECT_EQ(room->moves.size(), sent);
}

TEST_F(OnlineBattle, TheOpponentsShotEndingAfterOurTurnBeganDoesNotFinishOurTurn) {
    // After a rejoin the opponent's record and FINISH come at once, and our turn can begin
    // before its shot has played out here.
    auto* gc = StartOnline(true, 2);
    room->properties["Round"] = "0,A,0,0,0,0,0,0,0,0";
    gc->OnAddRoundData("A", true);
    room->turnNumber = 3;
    gc->ChangeBattlePlayer();
    ASSERT_EQ(gc->gamingData()->currentPlayer, GameController::mPlayer);
    const std::size_t sent = room->moves.size();
    gc->NextRound();  // the opponent's shot of turn 2 ends
    EXPECT_EQ(room->moves.size(), sent) << "turn 3 was finished without a shot";
    EXPECT_EQ(gc->gamingData()->setFireCount, 1);
    // Our own shot of turn 3 then ends it as usual.
    shooter()->Shoot(5);
    EXPECT_EQ(room->moves.back(), std::make_pair(std::string("FINISH"), true));
    EXPECT_EQ(gc->gamingData()->setFireCount, 2);
}

TEST_F(OnlineBattle, ATimeOutAfterTheLocalShotBooksNothingMore) {
    auto* gc = StartOnline(true, 1);
    shooter()->Shoot(5);  // booked and finished; the next turn has not begun yet
    const std::size_t sent = room->moves.size();
    gc->TimeOut();
    Frame();
    EXPECT_EQ(room->moves.size(), sent);
    EXPECT_EQ(GameController::mPlayer->rounds[0].score, 5);
    EXPECT_EQ(gc->gamingData()->setFireCount, 1);
}

TEST_F(OnlineBattle, EveryShotTakesItsWindFromTheSharedList) {
    GameObject* leaves = GameObject::Create("Leaves");
    auto* gc = StartOnline(true, 0, true);
    gc->Leaf_partical = Handle<GameObject>(leaves);
    gc->UpdateWind();
    ASSERT_TRUE(gc->gameWind());
    EXPECT_NEAR(gc->gameWind()->direction.x, 0.6f, 1e-5);
    EXPECT_NEAR(gc->gameWind()->direction.y, -0.8f, 1e-5);
    EXPECT_FLOAT_EQ(gc->gameWind()->intensity, 0.75f);
    const Quaternion expected = EulerToQuaternion({-250, -90, 90});
    EXPECT_NEAR(std::abs(glm::dot(leaves->transform()->rotation(), expected)), 1.0f, 1e-5);

    LogCapture log;
    room->wind = "0.6;-0.8;0;0.75";  // one entry, not ten
    gc->UpdateWind();
    EXPECT_FALSE(gc->gameWind());
    EXPECT_TRUE(log.Contains(spdlog::level::err, "wind list"));
}

TEST_F(OnlineBattle, OurReplayOfTheOpponentsShotBooksNothingTheirRecordDoes) {
    auto* gc = StartOnline(true, 2);  // the opponent's turn
    const std::size_t movesBefore = room->moves.size();
    // Our replay of their shot hits a bottle and lands: it is for the eye only.
    gc->OnAddRoundData("A", false);
    FireData replay;
    replay.ring = 5;
    gc->Fired(replay);
    EXPECT_EQ(gc->_bulletdata[0], "0");
    EXPECT_EQ(GameController::oPlayer->rounds[0].score, 0);
    EXPECT_EQ(room->moves.size(), movesBefore) << "no move of ours in their turn";
    EXPECT_EQ(room->properties.count("Round"), 0u);
    // Their record scores, once.
    gc->OnAddRoundData("A", true);
    EXPECT_EQ(gc->_bulletdata[0], "A");
    EXPECT_EQ(GameController::oPlayer->rounds[0].score, 5);
}

}  // namespace
}  // namespace vantor::test
