// The room server through real WebSockets on loopback, as the game drives it.
#include <thread>

#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

using namespace std::chrono_literals;

// The tests here run a room server inside the test process and talk to it as players would, one
// WebSocket client per player. The fixture holds the server, and gtest builds a new fixture for
// each test, so rooms made in one test cannot be matched in another. A client connects with a
// token first; after that a request is answered on the same connection, while what other players
// do arrives as separate event frames. Checks on actor numbers rely on the order in which the
// clients enter a room: the creator is 1 and the next to join is 2.
class RoomsApi : public ::testing::Test {
protected:
    TestServer server;

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so
    // need a void function. A refused connect is therefore reported here, but the test still gets
    // its client back and runs on.
    std::unique_ptr<WsClient> Connected(const std::string& account, const std::string& version = "1.4") {
        auto client = std::make_unique<WsClient>(server.port);
        Json reply = client->Connect(account, version);
        EXPECT_EQ(reply.value("ok", false), true) << reply.dump();
        return client;
    }
};

// Each refusal is tried on a connection of its own, because the server closes the connection along
// with the refusal.
TEST_F(RoomsApi, ConnectRefusesMissingForgedExpiredAndMisaddressedTokens) {
    struct Case {
        const char* what;
        std::string token;
    };
    // Every row is wrong in one way only: "expired" has a lifetime of -1 seconds but is otherwise
    // made like the valid ones, and "other app" differs just in the application it is made out to.
    const std::vector<Case> cases = {
        {"forged", TokenFor("ACC1", 3600, kApp, "another-secret-that-is-long-enough-0000")},
        {"expired", TokenFor("ACC1", -1)},
        {"other app", TokenFor("ACC1", 3600, "someone-else")},
        {"no account", TokenFor("", 3600)},
        {"garbage", "not.a.token"},
    };
    for (const Case& c : cases) {
        WsClient client(server.port);
        Json reply = client.Call({{"op", "connect"}, {"v", 1}, {"appId", kApp}, {"version", "1.4"}, {"token", c.token}});
        EXPECT_EQ(reply.value("error", ""), "unauthorised") << c.what << " " << reply.dump();
        EXPECT_TRUE(client.ClosedWithin()) << c.what;
    }
    WsClient noToken(server.port);
    // Sent without waiting for a reply: what counts here is that the connection closes, whatever
    // is said before that.
    noToken.SendJson({{"op", "connect"}, {"v", 1}, {"appId", kApp}, {"version", "1.4"}});
    EXPECT_TRUE(noToken.ClosedWithin());
    WsClient roomFirst(server.port);  // nothing before connect
    roomFirst.SendJson({{"op", "joinRandom"}, {"id", 1}});
    EXPECT_TRUE(roomFirst.ClosedWithin());
    // A valid token still gets in after all the refusals, so the cases above failed because of
    // their tokens and not because the server refuses everyone.
    auto good = Connected("ACC1");
    EXPECT_EQ(good->Call({{"op", "joinLobby"}}).value("ok", false), true);
}

TEST_F(RoomsApi, RandomMatchmakingKeepsVersionsApartAndListsOnlyLobbyProperties) {
    auto a = Connected("ACC_A");
    // No room exists yet, so a plain search must say noMatch instead of making one.
    EXPECT_EQ(a->Call({{"op", "joinRandom"}})["error"], "noMatch");
    Json created = a->Call({{"op", "createRoom"}, {"maxPlayers", 2}, {"lobbyProps", {"pc"}},
                            {"props", {{"pc", 500}, {"scene", "Scene02"}, {"gamelvl", 1}}}});
    ASSERT_TRUE(created["ok"]) << created.dump();
    EXPECT_EQ(created["actor"], 1);
    EXPECT_EQ(created["room"]["master"], 1);
    // The creator did not send Turn; the server adds it and starts it at 0.
    EXPECT_EQ(created["room"]["props"]["Turn"], 0);

    auto other = Connected("ACC_OLD", "1.3");
    // The room still has a free seat and this search sets no conditions, so the version alone
    // keeps the 1.3 player out.
    EXPECT_EQ(other->Call({{"op", "joinRandom"}})["error"], "noMatch");
    EXPECT_EQ(other->Call({{"op", "joinLobby"}})["rooms"].size(), 0u);

    auto b = Connected("ACC_B");
    Json lobby = b->Call({{"op", "joinLobby"}});
    ASSERT_EQ(lobby["rooms"].size(), 1u);
    // Compares the whole object, so scene, gamelvl and Turn must all be absent: only pc was named
    // in lobbyProps.
    EXPECT_EQ(lobby["rooms"][0]["props"], (Json{{"pc", 500}}));
    // A stake of 100 does not match the room's 500. The failed search must not use up the second
    // seat, which the next search takes.
    EXPECT_EQ(b->Call({{"op", "joinRandom"}, {"expected", {{"pc", 100}}}})["error"], "noMatch");
    Json joined = b->Call({{"op", "joinRandom"}, {"expected", {{"pc", 500}}}});
    ASSERT_TRUE(joined["ok"]) << joined.dump();
    EXPECT_EQ(joined["actor"], 2);
    // Once inside, a player sees the full properties, including the scene that the lobby listing
    // held back.
    EXPECT_EQ(joined["room"]["props"]["scene"], "Scene02");
    auto entered = a->Await("playerEntered");
    ASSERT_TRUE(entered);
    EXPECT_EQ((*entered)["actor"], 2);
    EXPECT_EQ((*entered)["account"], "ACC_B");

    auto c = Connected("ACC_C");
    EXPECT_EQ(c->Call({{"op", "joinRandom"}})["error"], "noMatch");  // the room is full
}

// A room made invisible is for those who know its name: random join passes it by on one node
// as through the shared directory, and the lobby does not list it.
TEST_F(RoomsApi, AnInvisibleRoomIsJoinedByNameOnly) {
    auto a = Connected("ACC_A");
    ASSERT_TRUE(a->Call({{"op", "createRoom"}, {"name", "hidden01"}, {"visible", false}})["ok"]);
    auto b = Connected("ACC_B");
    EXPECT_EQ(b->Call({{"op", "joinLobby"}})["rooms"].size(), 0u);
    EXPECT_EQ(b->Call({{"op", "joinRandom"}})["error"], "noMatch");
    // Comes last to show that the room was there all along, so the empty lobby and the noMatch
    // above were due to its being invisible.
    EXPECT_TRUE(b->Call({{"op", "joinRoom"}, {"name", "hidden01"}})["ok"]);
}

// Two players searching at the same moment: with "create" each search either joins a room or
// makes one in the same step, so they meet. Without it both could hear noMatch and each make
// a room of its own.
TEST_F(RoomsApi, SearchesThatMayCreateMeetEvenWhenTheyArriveTogether) {
    // The stake appears both in the filter and in the properties of the room to be made, so a room
    // made by one search satisfies the other player's filter.
    const Json search{{"op", "joinRandom"},
                      {"expected", {{"pc", 500}}},
                      {"create", {{"props", {{"pc", 500}, {"gamelvl", 0}}}, {"lobbyProps", {"pc"}}}}};
    // Which request the server handles first varies from run to run, so the meeting is tried 20
    // times with new accounts.
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        auto a = Connected("A" + std::to_string(round));
        auto b = Connected("B" + std::to_string(round));
        Json first = search, second = search;
        first["id"] = 1;
        second["id"] = 1;
        // SendJson does not wait, so both searches are under way before either reply is read. With
        // Call the second would start only after the first was answered.
        a->SendJson(first);
        b->SendJson(second);
        auto ra = a->Await("joinRandom"), rb = b->Await("joinRandom");
        ASSERT_TRUE(ra && rb);
        ASSERT_EQ(ra->value("ok", false), true) << ra->dump();
        ASSERT_EQ(rb->value("ok", false), true) << rb->dump();
        EXPECT_EQ((*ra)["room"]["name"], (*rb)["room"]["name"]);
        // Exactly one of the two must be true. The default of false covers a joiner's reply that
        // leaves the field out.
        EXPECT_NE(ra->value("created", false), rb->value("created", false)) << "one made the room, the other joined it";
        EXPECT_EQ((*ra)["room"]["props"]["gamelvl"], 0);
        // Rooms of every round carry the same stake, so both players leave before the next pair
        // starts searching.
        EXPECT_TRUE(a->Call({{"op", "leave"}})["ok"]);
        EXPECT_TRUE(b->Call({{"op", "leave"}})["ok"]);
    }

    struct Case {
        const char* what;
        Json create;
        const char* error;  // nullptr: the connection is closed
    };
    // The first two rows are well formed but not allowed, and get an error reply. The last two
    // have a value of the wrong type, and the server closes the connection instead.
    const std::vector<Case> cases = {
        {"a named room is not a random one", {{"name", "mine"}}, "badRequest"},
        {"an unknown level", {{"props", {{"gamelvl", 99}}}}, "badRequest"},
        {"not an object", "room", nullptr},
        {"a mistyped option", {{"maxPlayers", "two"}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto client = Connected("C");
        Json reply = client->Call({{"op", "joinRandom"}, {"create", c.create}});
        if (c.error) {
            EXPECT_EQ(reply.value("error", ""), c.error) << reply.dump();
        } else {
            EXPECT_TRUE(client->ClosedWithin()) << reply.dump();
        }
    }
}

TEST_F(RoomsApi, NamedRoomsPropertiesEventsLeaveAndMaster) {
    auto a = Connected("ACC_A");
    auto b = Connected("ACC_B");
    // The creator is actor 1 and master, and the other player becomes actor 2; the sender,
    // playerLeft and master checks below depend on this order.
    ASSERT_TRUE(a->Call({{"op", "createRoom"}, {"name", "12345678"}})["ok"]);
    EXPECT_EQ(b->Call({{"op", "createRoom"}, {"name", "12345678"}})["error"], "exists");
    EXPECT_EQ(b->Call({{"op", "joinRoom"}, {"name", "87654321"}})["error"], "noRoom");
    ASSERT_TRUE(b->Call({{"op", "joinRoom"}, {"name", "12345678"}})["ok"]);
    ASSERT_TRUE(a->Await("playerEntered"));

    // Closing and hiding the room affects newcomers only: the player already inside still gets the
    // change as a props event.
    Json set = a->Call({{"op", "setProps"}, {"props", {{"Round", "0,-1"}}}, {"open", false}, {"visible", false}});
    EXPECT_TRUE(set["ok"]) << set.dump();
    auto props = b->Await("props");
    ASSERT_TRUE(props);
    EXPECT_EQ((*props)["props"]["Round"], "0,-1");
    EXPECT_EQ((*props)["open"], false);
    // Turn belongs to the server and moves on through beginTurn, so even the master cannot set it.
    EXPECT_EQ(a->Call({{"op", "setProps"}, {"props", {{"Turn", 5}}}})["error"], "readOnly");
    // Round was accepted above with a short value, so it is the 2000 characters that are refused
    // here, not the name.
    EXPECT_EQ(a->Call({{"op", "setProps"}, {"props", {{"Round", std::string(2000, 'x')}}}})["error"], "badRequest");

    EXPECT_TRUE(b->Call({{"op", "raise"}, {"code", 176}, {"content", 3}, {"reliable", true}})["ok"]);
    auto event = a->Await("event");
    ASSERT_TRUE(event);
    EXPECT_EQ((*event)["code"], 176);
    EXPECT_EQ((*event)["content"], 3);
    EXPECT_EQ((*event)["sender"], 2);

    // The master leaves: the other is told, and becomes master.
    EXPECT_TRUE(a->Call({{"op", "leave"}})["ok"]);
    auto left = b->Await("playerLeft");
    ASSERT_TRUE(left);
    EXPECT_EQ((*left)["actor"], 1);
    EXPECT_EQ((*left)["inactive"], false);
    auto master = b->Await("master");
    ASSERT_TRUE(master);
    EXPECT_EQ((*master)["actor"], 2);
    // Leaving a room does not end the connection: the request is still answered, with an error.
    EXPECT_EQ(a->Call({{"op", "raise"}, {"code", 1}})["error"], "notInRoom");
}

TEST_F(RoomsApi, MoveTextsArriveUnchangedWhateverTheyHoldToBothPlayers) {
    auto a = Connected("ACC_A");
    auto b = Connected("ACC_B");
    ASSERT_TRUE(a->Call({{"op", "createRoom"}})["ok"]);
    ASSERT_TRUE(b->Call({{"op", "joinRandom"}})["ok"]);
    // Relayed moves are written as text directly, so what needs escaping is checked here.
    const std::string contents[] = {"", "+Move Bottle_01;Bottle_02", "quote \" and backslash \\",
                                    "tab\tnew\nline", std::string("nul \0 and \x01", 9), "\xc3\xa9 \xf0\x9f\x8e\xaf",
                                    "</script> \\u0041"};
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        // No turn has begun, so the room's Turn is still 0 and a move for turn 0 is accepted.
        Json reply = a->Call({{"op", "move"}, {"turn", 0}, {"content", content}});
        EXPECT_TRUE(reply["ok"]);
        EXPECT_EQ(reply["reply"], "move");
        // Both clients read their copy before the next text is sent, so each Await meets the move
        // of its own round.
        for (WsClient* c : {a.get(), b.get()}) {
            auto move = c->Await("move");
            ASSERT_TRUE(move);
            EXPECT_EQ((*move)["content"], content);
            EXPECT_EQ((*move)["actor"], 1);
            EXPECT_EQ((*move)["turn"], 0);
            EXPECT_EQ((*move)["finished"], false);
        }
    }
}

TEST_F(RoomsApi, TurnManagerEchoesMovesRefusesAfterFinishAndEndsTimeOncePerTurn) {
    auto a = Connected("ACC_A");
    auto b = Connected("ACC_B");
    // A duration of 1 lets the time-out arrive within the 2500 ms that the test later waits for
    // it.
    ASSERT_TRUE(a->Call({{"op", "createRoom"}, {"turnDuration", 1}})["ok"]);
    ASSERT_TRUE(b->Call({{"op", "joinRandom"}})["ok"]);
    EXPECT_EQ(b->Call({{"op", "beginTurn"}})["error"], "notMaster");
    Json begun = a->Call({{"op", "beginTurn"}});
    EXPECT_EQ(begun["turn"], 1);
    for (WsClient* c : {a.get(), b.get()}) {
        auto turn = c->Await("turnBegins");
        ASSERT_TRUE(turn);
        EXPECT_EQ((*turn)["turn"], 1);
        EXPECT_EQ((*turn)["props"]["Turn"], 1);
    }
    // The refused move must not be relayed either: the next move both clients read below is
    // FINISH, not FIRE.
    EXPECT_EQ(a->Call({{"op", "move"}, {"turn", 0}, {"content", "FIRE"}})["error"], "wrongTurn");
    EXPECT_TRUE(a->Call({{"op", "move"}, {"turn", 1}, {"content", "FINISH"}, {"finished", true}})["ok"]);
    for (WsClient* c : {a.get(), b.get()}) {
        auto move = c->Await("move");  // the sender gets its own move too
        ASSERT_TRUE(move);
        EXPECT_EQ((*move)["content"], "FINISH");
        EXPECT_EQ((*move)["finished"], true);
        EXPECT_EQ((*move)["actor"], 1);
        auto finished = c->Await("playerFinished");
        ASSERT_TRUE(finished);
        EXPECT_EQ((*finished)["actor"], 1);
    }
    // Finishing counts per player: this one is refused from now on, while the other can still move
    // in the same turn.
    EXPECT_EQ(a->Call({{"op", "move"}, {"turn", 1}, {"content", "again"}})["error"], "finished");
    EXPECT_TRUE(b->Call({{"op", "move"}, {"turn", 1}, {"content", "FINISH"}, {"finished", true}})["ok"]);
    ASSERT_TRUE(a->Await("turnCompleted"));
    // The time-out is expected even though both players have finished and the turn is already
    // completed.
    auto ends = a->Await("turnTimeEnds", 2500ms);
    ASSERT_TRUE(ends);
    EXPECT_EQ((*ends)["turn"], 1);
    // Once per turn: the next frame is the next turn, not a second time-out.
    ASSERT_TRUE(a->Call({{"op", "beginTurn"}})["ok"]);
    // Next takes whatever frame comes first. Await passes over frames of other kinds, so it would
    // hide a repeated time-out.
    auto next = a->Next();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["ev"], "turnBegins");
    EXPECT_EQ((*next)["turn"], 2);
}

}  // namespace
}  // namespace vantor::realtime::testing
