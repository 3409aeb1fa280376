// The server keeps an online battle honest: turns, shot records, scores, the verdict of a
// battle cut short and the rejoin within the grace period.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

using namespace std::chrono_literals;

// Two players in a room on online level 0 (Bottle_01..Bottle_10), both ready, turn 1 begun:
// a (actor 1, master) shoots odd turns, b (actor 2) even ones.
class BattleApi : public ::testing::Test {
protected:
    TestServer server;
    std::unique_ptr<WsClient> a, b;
    int turn = 0;
    int turnSeconds = 20;

    void SetUp() override {
        a = Connect("ACC_A");
        b = Connect("ACC_B");
        Json created = a->Call({{"op", "createRoom"},
                                {"name", "battle"},
                                {"turnDuration", turnSeconds},
                                {"props", {{"gamelvl", 0}, {"pc", 500}}}});
        ASSERT_TRUE(created["ok"]) << created.dump();
        ASSERT_TRUE(b->Call({{"op", "joinRoom"}, {"name", "battle"}})["ok"]);
        ASSERT_TRUE(a->Call({{"op", "move"}, {"turn", 0}, {"content", "READY"}})["ok"]);
        ASSERT_TRUE(b->Call({{"op", "move"}, {"turn", 0}, {"content", "READY"}})["ok"]);
        BeginNext();
    }

    std::unique_ptr<WsClient> Connect(const std::string& account) {
        auto client = std::make_unique<WsClient>(server.port);
        EXPECT_TRUE(client->Connect(account)["ok"]);
        return client;
    }
    WsClient& Shooter() { return turn % 2 == 1 ? *a : *b; }
    void BeginNext() {
        Json begun = a->Call({{"op", "beginTurn"}});
        ASSERT_TRUE(begun["ok"]) << begun.dump();
        turn = begun["turn"];
    }
    Json Move(WsClient& who, const std::string& content, bool finished = false) {
        return who.Call({{"op", "move"}, {"turn", turn}, {"content", content}, {"finished", finished}});
    }
    // The shooter's shot and FINISH, then the next turn.
    void PlayShot(const std::string& entry) {
        ASSERT_TRUE(Move(Shooter(), "+Move " + entry)["ok"]) << entry;
        ASSERT_TRUE(Move(Shooter(), "FINISH", true)["ok"]);
        BeginNext();
    }
};

TEST_F(BattleApi, OnlyTheShooterMovesAndOnlyStandingBottlesOfTheLevelScore) {
    EXPECT_EQ(Move(*b, "FIRE")["error"], "notYourTurn");
    EXPECT_EQ(Move(*b, "+Move Bottle_01")["error"], "notYourTurn");
    EXPECT_EQ(Move(*a, "+Move Bottle_99")["error"], "badShot");
    EXPECT_EQ(Move(*a, "+Move Bottle_01;Bottle_01")["error"], "badShot");
    EXPECT_TRUE(Move(*a, "+Move Bottle_01;Bottle_02")["ok"]);
    EXPECT_EQ(Move(*a, "+Move Bottle_03")["error"], "badShot");  // one shot per turn
    // Refused records never reached the other side: the first shot it sees is the good one.
    std::optional<Json> seen;
    do seen = b->Await("move");
    while (seen && (*seen)["content"] == "READY");
    ASSERT_TRUE(seen);
    EXPECT_EQ((*seen)["content"], "+Move Bottle_01;Bottle_02");
    EXPECT_EQ((*seen)["actor"], 1);

    EXPECT_EQ(a->Call({{"op", "beginTurn"}})["error"], "finished");  // the shooter has not finished
    ASSERT_TRUE(Move(*a, "FINISH", true)["ok"]);
    BeginNext();
    EXPECT_EQ(turn, 2);
    EXPECT_EQ(Move(*a, "FIRE")["error"], "notYourTurn");
    EXPECT_EQ(Move(*b, "+Move Bottle_02")["error"], "badShot");  // broken on turn 1
    EXPECT_TRUE(Move(*b, "+Move Bottle_03")["ok"]);
    EXPECT_EQ(a->Call({{"op", "setProps"}, {"props", {{"gamelvl", 1}}}})["error"], "readOnly");
}

TEST_F(BattleApi, ARoomNeedsAKnownOnlineLevelAndABattleEndsAfterTenShots) {
    auto c = Connect("ACC_C");
    EXPECT_EQ(c->Call({{"op", "createRoom"}, {"props", {{"gamelvl", 99}}}})["error"], "badRequest");
    EXPECT_EQ(c->Call({{"op", "createRoom"}, {"props", {{"gamelvl", "0"}}}})["error"], "badRequest");
    for (int shot = 1; shot < 10; ++shot) PlayShot("-1");
    EXPECT_EQ(turn, 10);
    ASSERT_TRUE(Move(*b, "+Move -1")["ok"]);
    ASSERT_TRUE(Move(*b, "FINISH", true)["ok"]);
    EXPECT_EQ(a->Call({{"op", "beginTurn"}})["error"], "battleOver");
    // A finished battle is not cut short by leaving: no verdict, only the departure.
    ASSERT_TRUE(b->Call({{"op", "leave"}})["ok"]);
    std::optional<Json> frame;
    do frame = a->Next();
    while (frame && frame->value("ev", "") != "playerLeft" && frame->value("ev", "") != "verdict");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["ev"], "playerLeft");
}

TEST_F(BattleApi, TheOtherLeavingOnceTheTenthShotIsInGivesNoVerdict) {
    // The watcher's battle ends when the last shot has played out there, which can be before
    // the shooter's FINISH: its leaving then does not cut the battle short.
    for (int shot = 1; shot < 10; ++shot) PlayShot("-1");
    ASSERT_TRUE(Move(*b, "+Move Bottle_01")["ok"]);
    ASSERT_TRUE(a->Call({{"op", "leave"}})["ok"]);
    std::optional<Json> frame;
    do frame = b->Next();
    while (frame && frame->value("ev", "") != "playerLeft" && frame->value("ev", "") != "verdict");
    ASSERT_TRUE(frame);
    EXPECT_EQ((*frame)["ev"], "playerLeft") << frame->dump();
}

TEST_F(BattleApi, AQuitGivesBothTheVerdictForTheStayer) {
    PlayShot("Bottle_01;Bottle_02");  // a: 10
    PlayShot("Bottle_03");            // b: 5
    // b leaves through its menu: the quitter hears the verdict before its leave is answered.
    b->SendJson({{"op", "leave"}, {"id", 99}});
    auto theirs = b->Await("verdict");
    ASSERT_TRUE(theirs);
    EXPECT_TRUE(b->Await("leave"));
    auto ours = a->Await("verdict");
    ASSERT_TRUE(ours);
    EXPECT_EQ(*ours, *theirs);
    EXPECT_EQ((*ours)["reason"], "quit");
    EXPECT_EQ((*ours)["winner"], 1);
    EXPECT_EQ((*ours)["scores"], (Json{{"1", 15}, {"2", 5}}));
    EXPECT_EQ((*ours)["shots"], 2);
}

TEST_F(BattleApi, AQuitNoticeBeforeALostConnectionCountsAsAQuit) {
    PlayShot("Bottle_01");  // a: 5, b has not scored; b leads nothing, but quits
    ASSERT_TRUE(b->Call({{"op", "raise"}, {"code", 184}, {"content", ""}})["ok"]);
    b->Drop();
    auto verdict = a->Await("verdict", 4000ms);
    ASSERT_TRUE(verdict);
    EXPECT_EQ((*verdict)["reason"], "quit");
    EXPECT_EQ((*verdict)["winner"], 1);
    EXPECT_EQ((*verdict)["scores"], (Json{{"1", 10}, {"2", 0}}));
}

TEST_F(BattleApi, ALostConnectionWithoutReturnEndsInTheServersVerdictOnBothSides) {
    for (int shot = 0; shot < 6; ++shot) PlayShot(shot == 0 ? "Bottle_01;Bottle_02;Bottle_03" : "-1");  // a leads 15:0
    b->Drop();
    auto gone = a->Await("playerLeft");
    ASSERT_TRUE(gone);
    EXPECT_EQ((*gone)["inactive"], true);
    auto verdict = a->Await("verdict", 4000ms);  // after the 1.5 s grace of the test server
    ASSERT_TRUE(verdict);
    EXPECT_EQ((*verdict)["reason"], "lost");
    EXPECT_EQ((*verdict)["winner"], 1);
    EXPECT_EQ((*verdict)["scores"], (Json{{"1", 20}, {"2", 0}}));
    auto left = a->Await("playerLeft");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["inactive"], false);

    // Too late to rejoin, but the lost player still learns how it ended.
    auto back = std::make_unique<WsClient>(server.port);
    Json reply = back->Connect("ACC_B");
    EXPECT_TRUE(reply["ok"]);
    EXPECT_FALSE(reply.contains("rejoin"));
    auto told = back->Await("verdict");
    ASSERT_TRUE(told);
    EXPECT_EQ((*told)["scores"], (*verdict)["scores"]);
    EXPECT_EQ((*told)["winner"], 1);
}

TEST_F(BattleApi, ALostPlayerRejoinsWithinTheGraceAndReceivesTheMovesItMissed) {
    PlayShot("Bottle_01");  // turn 2 now, b's
    ASSERT_TRUE(Move(*b, "+Move Bottle_02")["ok"]);
    auto lastSeen = b->Await("move");
    while (lastSeen && (*lastSeen)["content"] != "+Move Bottle_02") lastSeen = b->Await("move");
    ASSERT_TRUE(lastSeen);
    ASSERT_TRUE(Move(*b, "FINISH", true)["ok"]);
    b->Drop();
    ASSERT_TRUE(a->Await("playerLeft"));
    BeginNext();  // turn 3: a plays on while b is away
    ASSERT_TRUE(Move(*a, "FIRE")["ok"]);
    ASSERT_TRUE(Move(*a, "+Move Bottle_03")["ok"]);

    auto back = std::make_unique<WsClient>(server.port);
    Json reply = back->Connect("ACC_B");
    ASSERT_EQ(reply["rejoin"]["room"], "battle") << reply.dump();
    Json rejoined = back->Call({{"op", "rejoin"}, {"room", "battle"}, {"lastSeq", (*lastSeen)["seq"]}});
    ASSERT_TRUE(rejoined["ok"]) << rejoined.dump();
    EXPECT_EQ(rejoined["actor"], 2);
    EXPECT_EQ(rejoined["room"]["props"]["Turn"], 3);
    std::vector<std::string> missed;
    for (int i = 0; i < 3; ++i) {
        auto move = back->Await("move");
        ASSERT_TRUE(move);
        missed.push_back((*move)["content"]);
    }
    EXPECT_EQ(missed, (std::vector<std::string>{"FINISH", "FIRE", "+Move Bottle_03"}));
    auto returned = a->Await("playerReturned");
    ASSERT_TRUE(returned);
    EXPECT_EQ((*returned)["actor"], 2);

    // The battle goes on, with no verdict: b plays its turn when it comes.
    ASSERT_TRUE(Move(*a, "FINISH", true)["ok"]);
    BeginNext();
    b = std::move(back);
    EXPECT_TRUE(Move(*b, "+Move Bottle_04")["ok"]);
    EXPECT_EQ(Move(*b, "+Move Bottle_01")["error"], "badShot");
}

// b drops while a shoots turn 1 and comes back after a has finished it and begun turn 2 (b's):
// its device must hear the rest of turn 1, then turn 2 begin, or it is still in turn 1.
struct RejoinCase {
    const char* name;
    std::optional<int> lastTurn;  // what the rejoin says b heard begin; none from an old client
    int turnSeconds;              // 1: turn 2's time is over before b is back
    std::vector<std::string> heard;
};

class BattleRejoin : public BattleApi, public ::testing::WithParamInterface<RejoinCase> {
protected:
    BattleRejoin() { turnSeconds = GetParam().turnSeconds; }
};

TEST_P(BattleRejoin, TheTurnBegunWhileAwayFollowsTheMovesMissed) {
    const RejoinCase& c = GetParam();
    ASSERT_TRUE(Move(*a, "FIRE")["ok"]);
    auto lastSeen = b->Await("move");
    while (lastSeen && (*lastSeen)["content"] != "FIRE") lastSeen = b->Await("move");
    ASSERT_TRUE(lastSeen);
    b->Drop();
    ASSERT_TRUE(a->Await("playerLeft"));
    ASSERT_TRUE(Move(*a, "+Move Bottle_01")["ok"]);
    ASSERT_TRUE(Move(*a, "FINISH", true)["ok"]);
    BeginNext();
    if (c.turnSeconds == 1) ASSERT_TRUE(a->Await("turnTimeEnds", 3000ms));

    auto back = std::make_unique<WsClient>(server.port);
    ASSERT_EQ(back->Connect("ACC_B")["rejoin"]["room"], "battle");
    Json rejoin{{"op", "rejoin"}, {"room", "battle"}, {"lastSeq", (*lastSeen)["seq"]}};
    if (c.lastTurn) rejoin["lastTurn"] = *c.lastTurn;
    ASSERT_TRUE(back->Call(rejoin)["ok"]);
    // b plays turn 2, its own; what it hears before the reply is what the rejoin sent.
    back->SendJson({{"op", "move"}, {"id", 900}, {"turn", 2}, {"content", "+Move Bottle_02"}, {"finished", false}});
    std::vector<std::string> heard;
    std::optional<Json> shot;
    while (auto message = back->Next()) {
        if (message->value("reply", "") == "move" && (*message)["id"] == 900) {
            shot = message;
            break;
        }
        const std::string ev = message->value("ev", "");
        if (ev == "move") heard.push_back((*message)["content"]);
        if (ev == "turnBegins") heard.push_back("turnBegins " + (*message)["turn"].dump());
        if (ev == "turnTimeEnds") heard.push_back("turnTimeEnds " + (*message)["turn"].dump());
    }
    EXPECT_EQ(heard, c.heard);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->value("ok", false), true) << shot->dump();
}

const RejoinCase kRejoinCases[] = {
    {"HeardTurnOneBegin", 1, 20, {"+Move Bottle_01", "FINISH", "turnBegins 2"}},
    {"HeardTurnTwoBeginAlready", 2, 20, {"+Move Bottle_01", "FINISH"}},
    {"SaysNothingOfTurns", std::nullopt, 20, {"+Move Bottle_01", "FINISH"}},
    {"TurnTwoTimedOutMeanwhile", 1, 1, {"+Move Bottle_01", "FINISH", "turnBegins 2", "turnTimeEnds 2"}},
};

INSTANTIATE_TEST_SUITE_P(Rejoins, BattleRejoin, ::testing::ValuesIn(kRejoinCases),
                         [](const ::testing::TestParamInfo<RejoinCase>& info) { return std::string(info.param.name); });

TEST_F(BattleApi, ASocketThatStopsAnsweringPingsLeavesTheRoom) {
    // b neither reads nor answers pings; the test server's idle timeout is 1 s.
    auto left = a->Await("playerLeft", 4000ms);
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["actor"], 2);
    EXPECT_EQ((*left)["inactive"], true);
}

}  // namespace
}  // namespace vantor::realtime::testing

namespace vantor::realtime::testing {
namespace {

// Before turn 1: leaving is still matchmaking until both devices have said they are ready.
TEST(BattleBeforeTheFirstTurn, LeavingCutsTheBattleShortOnlyOnceBothAreReady) {
    struct Case {
        bool joinerReady;
        bool verdict;
    };
    TestServer server;
    int n = 0;
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        std::string name = "early" + std::to_string(n++);
        WsClient a(server.port), b(server.port);
        ASSERT_TRUE(a.Connect("ACC_A" + name)["ok"]);
        ASSERT_TRUE(b.Connect("ACC_B" + name)["ok"]);
        ASSERT_TRUE(a.Call({{"op", "createRoom"}, {"name", name}, {"props", {{"gamelvl", 2}}}})["ok"]);
        ASSERT_TRUE(b.Call({{"op", "joinRoom"}, {"name", name}})["ok"]);
        ASSERT_TRUE(a.Call({{"op", "move"}, {"turn", 0}, {"content", "READY"}})["ok"]);
        if (c.joinerReady) ASSERT_TRUE(b.Call({{"op", "move"}, {"turn", 0}, {"content", "READY"}})["ok"]);
        ASSERT_TRUE(b.Call({{"op", "leave"}})["ok"]);
        std::optional<Json> frame;
        do frame = a.Next();
        while (frame && frame->value("ev", "") != "playerLeft" && frame->value("ev", "") != "verdict");
        ASSERT_TRUE(frame);
        EXPECT_EQ((*frame)["ev"], c.verdict ? "verdict" : "playerLeft") << frame->dump();
        if (c.verdict) {
            EXPECT_EQ((*frame)["winner"], 1);
            EXPECT_EQ((*frame)["scores"], (Json{{"1", 5}, {"2", 0}}));
        }
    }
}

TEST(BattleBeforeTheFirstTurn, ARoomWhoseOnlyPlayerIsLostTakesNoRandomJoiner) {
    TestServer server;
    WsClient a(server.port), watcher(server.port), b(server.port);
    ASSERT_TRUE(a.Connect("ACC_A")["ok"]);
    ASSERT_TRUE(watcher.Connect("ACC_W")["ok"]);
    ASSERT_TRUE(b.Connect("ACC_B")["ok"]);
    ASSERT_TRUE(a.Call({{"op", "createRoom"}, {"name", "lonely"}})["ok"]);
    ASSERT_TRUE(watcher.Call({{"op", "joinRoom"}, {"name", "lonely"}})["ok"]);
    a.Drop();
    ASSERT_TRUE(watcher.Await("playerLeft"));  // the server has noticed; a's seat is kept
    ASSERT_TRUE(watcher.Call({{"op", "leave"}})["ok"]);
    EXPECT_EQ(b.Call({{"op", "joinRandom"}})["error"], "noMatch");  // well within the 1.5 s grace
}

}  // namespace
}  // namespace vantor::realtime::testing
