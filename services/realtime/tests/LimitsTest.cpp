// Hard limits: an offending connection is closed and only that one; the room goes on.
#include <functional>

#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

using namespace std::chrono_literals;

// Pushes WebSocket clients past the limits of a server in this process and checks which breaches
// close the connection and which only bring a badRequest reply. In the first test an offender
// shares a room with a bystander, whose events and later calls show that the room survived.
// SlowRate allows 5 messages a second with a burst of 10, so a flood of 60 is well over it.
RealtimeConfig SlowRate() {
    RealtimeConfig config = TestServer::Defaults();
    config.messagesPerSecond = 5;
    config.messageBurst = 10;
    return config;
}

TEST(Limits, AnOffenderIsClosedAndTheOthersInItsRoomKeepGoing) {
    struct Case {
        const char* what;
        std::function<void(WsClient&)> offend;
    };
    const std::vector<Case> cases = {
        {"frame over 4 KB",
         [](WsClient& c) { c.SendJson({{"op", "raise"}, {"code", 1}, {"content", std::string(5000, 'x')}}); }},
        {"not JSON", [](WsClient& c) { c.SendText("{\"op\": \"move\", "); }},
        {"binary frame", [](WsClient& c) { c.SendBinary(std::string("\x01\x02\x03", 3)); }},
        {"unknown op", [](WsClient& c) { c.SendJson({{"op", "teleport"}}); }},
        {"mistyped field", [](WsClient& c) { c.SendJson({{"op", "move"}, {"turn", "one"}, {"content", "FIRE"}}); }},
        {"event code over a byte", [](WsClient& c) { c.SendJson({{"op", "raise"}, {"code", 300}}); }},
        {"flood", [](WsClient& c) {
             // Write errors are dropped by the client, so the loop runs to its end even if the
             // server closes halfway.
             for (int i = 0; i < 60; ++i) c.SendJson({{"op", "raise"}, {"code", 176}, {"content", i}});
         }},
    };
    TestServer server(SlowRate());
    int room = 0;
    for (const Case& c : cases) {
        // All cases share one server, so each gets its own room and accounts; a reused account
        // would replace its earlier connection.
        std::string name = "limits" + std::to_string(room++);
        WsClient bystander(server.port), offender(server.port);
        ASSERT_TRUE(bystander.Connect("ACC_STAY" + name)["ok"]);
        ASSERT_TRUE(offender.Connect("ACC_BAD" + name)["ok"]);
        // The creator must come first: it becomes actor 1 and the offender actor 2, the number
        // checked in playerLeft.
        ASSERT_TRUE(bystander.Call({{"op", "createRoom"}, {"name", name}})["ok"]);
        ASSERT_TRUE(offender.Call({{"op", "joinRoom"}, {"name", name}})["ok"]);
        c.offend(offender);
        // Reads and discards frames until the close, so replies to the first messages of the flood
        // do no harm.
        EXPECT_TRUE(offender.ClosedWithin(3000ms)) << c.what;
        auto left = bystander.Await("playerLeft");
        ASSERT_TRUE(left) << c.what;
        EXPECT_EQ((*left)["actor"], 2) << c.what;
        // The bystander still has a working connection and room.
        Json set = bystander.Call({{"op", "setProps"}, {"props", {{"Round", "0"}}}});
        // Uses a default because Call returns an object without "ok" when the connection has gone.
        EXPECT_EQ(set.value("ok", false), true) << c.what << " " << set.dump();
    }
}

TEST(Limits, AConnectionThatNeverConnectsIsClosed) {
    RealtimeConfig config = TestServer::Defaults();
    config.connectTimeoutMs = 300;
    TestServer server(config);
    // The constructor completes the WebSocket handshake but sends no connect op, which is what the
    // 300 ms limit waits for.
    WsClient silent(server.port);
    EXPECT_TRUE(silent.ClosedWithin(2000ms));
}

TEST(Limits, PropertyAndTextSizesAreRefusedWithoutClosing) {
    TestServer server;
    WsClient client(server.port);
    ASSERT_TRUE(client.Connect("ACC_A")["ok"]);
    Json tooMany = Json::object();
    for (int i = 0; i < 17; ++i) tooMany["k" + std::to_string(i)] = i;
    const std::vector<Json> refused = {
        {{"op", "createRoom"}, {"props", tooMany}},
        {{"op", "createRoom"}, {"props", {{std::string(33, 'k'), 1}}}},
        {{"op", "createRoom"}, {"props", {{"wind", std::string(1100, 'w')}}}},
        {{"op", "createRoom"}, {"props", {{"nested", {{"a", 1}}}}}},
        {{"op", "createRoom"}, {"name", "no spaces"}},
        {{"op", "createRoom"}, {"maxPlayers", 3}},
        {{"op", "createRoom"}, {"turnDuration", 0}},
    };
    // One client sends them all. Had an earlier refusal closed it, Call would return no "error"
    // and the comparison would fail.
    for (const Json& message : refused) EXPECT_EQ(client.Call(message).value("error", ""), "badRequest") << message.dump();
    ASSERT_TRUE(client.Call({{"op", "createRoom"}})["ok"]);
    // 600 and 1100 characters stay below the 4 KB frame size that closes a connection, so these
    // meet the limits on content instead.
    EXPECT_EQ(client.Call({{"op", "move"}, {"turn", 0}, {"content", std::string(600, 'm')}})["error"], "badRequest");
    EXPECT_EQ(client.Call({{"op", "raise"}, {"code", 1}, {"content", std::string(1100, 'c')}})["error"], "badRequest");
    // Shows that the connection is still usable after all the refusals.
    EXPECT_TRUE(client.Call({{"op", "joinLobby"}})["ok"]);
}

TEST(Limits, TheSameAccountConnectingAgainReplacesTheOlderConnection) {
    TestServer server;
    WsClient first(server.port);
    ASSERT_TRUE(first.Connect("ACC_A")["ok"]);
    ASSERT_TRUE(first.Call({{"op", "createRoom"}, {"name", "mine"}})["ok"]);
    WsClient second(server.port);
    Json reply = second.Connect("ACC_A");
    // The newer connection is told which room its account still has a place in, and takes it back
    // below with rejoin.
    EXPECT_EQ(reply["rejoin"]["room"], "mine") << reply.dump();
    EXPECT_TRUE(first.ClosedWithin());
    EXPECT_TRUE(second.Call({{"op", "rejoin"}, {"room", "mine"}})["ok"]);
}

}  // namespace
}  // namespace vantor::realtime::testing
