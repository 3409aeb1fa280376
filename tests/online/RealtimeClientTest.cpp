// The game's realtime client against the real room server, in-process on a loopback port.
#include <chrono>
#include <memory>
#include <thread>

#include "OnlineTestSupport.h"
#include "common/RealtimeToken.h"
#include "online/RealtimeClient.h"
#include "RealtimeTestSupport.h"
#include "realtime/Server.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// Drives RealtimeClient against a live room server and checks both the replies to its calls and
// the notices its listener hears. A test signs a token, connects, creates or joins a room, then
// ticks the engine until the expected effect shows, since what the server sends is delivered
// through the main thread queue. A reply and the notices caused by the same call may come at
// different times, so they are waited for separately. The second fixture runs two nodes on one
// Redis and checks the hop between them.
const std::string kSecret = "a-test-secret-that-is-long-enough-for-hs256";
const std::string kApp = "vantor";

// Signs a token issued now that expires expiresIn seconds later. A negative value puts the expiry
// in the past: with -10 the token ran out ten seconds before it was made. The app and secret can
// be replaced to get a token that is well formed but wrong for this server.
std::string Token(const std::string& account, std::int64_t expiresIn = 3600, const std::string& app = kApp,
                  const std::string& secret = kSecret) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return common::SignRealtimeToken({account, app, now, now + expiresIn}, secret);
}

// What one client heard, in order.
struct Heard {
    std::vector<RealtimePlayer> entered;
    std::vector<std::pair<int, bool>> left;  // actor, inactive
    std::vector<int> returned;
    std::vector<std::tuple<int, json, int>> events;  // code, content, sender
    std::vector<std::pair<int, int>> turns;          // turn, duration
    // Turn, actor, content, and whether the move finished that actor's turn.
    std::vector<std::tuple<int, int, std::string, bool>> moves;
    std::vector<std::pair<int, int>> finished;
    std::vector<int> completed;
    int disconnects = 0;

    // The handlers capture this, so a Heard must stay where it is and outlive the client that
    // calls it; the tests declare it before the client for that reason. onTurnTimeEnds is left
    // unset, and the test that needs it adds its own.
    RealtimeListener Listener() {
        RealtimeListener l;
        l.onPlayerEntered = [this](const RealtimePlayer& p) { entered.push_back(p); };
        l.onPlayerLeft = [this](int actor, bool inactive) { left.emplace_back(actor, inactive); };
        l.onPlayerReturned = [this](int actor) { returned.push_back(actor); };
        l.onEvent = [this](std::uint8_t code, const json& content, int sender) { events.emplace_back(code, content, sender); };
        l.onTurnBegins = [this](int turn, int duration) { turns.emplace_back(turn, duration); };
        l.onMove = [this](int turn, int actor, const std::string& content, bool done) {
            moves.emplace_back(turn, actor, content, done);
        };
        l.onPlayerFinished = [this](int turn, int actor) { finished.emplace_back(turn, actor); };
        l.onTurnCompleted = [this](int turn) { completed.push_back(turn); };
        l.onDisconnected = [this](const RealtimeStatus&) { ++disconnects; };
        return l;
    }
};

// Gives a test its own server, so rooms and accounts left by one test cannot be matched or
// rejoined in another.
struct RealtimeClientTest : OnlineFixture {
    RealtimeClientTest() {
        realtime::RealtimeConfig config;
        // Port 0 lets the system pick a free port; the real number is read back from the server
        // once it has started.
        config.listenPort = 0;
        config.assetsDir = VANTOR_ASSETS_DIR;
        config.threads = 2;
        config.idleTimeoutMs = 1000;
        // The tests that drop a client must have it back in its room within these three seconds,
        // so the steps between Disconnect and Rejoin have to stay short.
        config.rejoinGraceMs = 3000;
        config.messagesPerSecond = 200;
        config.messageBurst = 100;
        auto started = realtime::RealtimeServer::Start(config, kSecret);
        // ASSERT macros cannot be used in a constructor, so a failed start is thrown, which fails
        // the test before its body runs.
        if (!started) throw std::runtime_error(started.error().message);
        server = std::move(*started);
        url = "ws://127.0.0.1:" + std::to_string(server->Port());
    }
    ~RealtimeClientTest() override {
        // The two-node fixture resets this server during its set-up, so the pointer may be null
        // here.
        if (server) server->Shutdown();
    }

    // The client gets the engine's queue, so its callbacks for server messages run inside
    // engine.Tick on the test's own thread. That is why Heard and the captured locals need no
    // locks.
    std::unique_ptr<RealtimeClient> MakeClient(Heard& heard) {
        auto client = std::make_unique<RealtimeClient>(engine.mainThreadQueue());
        client->SetListener(heard.Listener());
        return client;
    }

    // Connects and waits for the reply; returns it.
    std::pair<RealtimeStatus, ConnectResult> ConnectAs(RealtimeClient& client, const std::string& token) {
        std::optional<std::pair<RealtimeStatus, ConnectResult>> result;
        // The url member is read at the time of the call, so a test can change it first to reach
        // another server.
        client.Connect(url, kApp, "1.4", token, [&](const RealtimeStatus& s, const ConnectResult& r) { result.emplace(s, r); });
        EXPECT_TRUE(TickUntil([&] { return result.has_value(); }));
        // After a timeout the caller gets a made-up Unreachable status, so it sees an ordinary
        // failure and need not handle a missing value.
        return result.value_or(std::pair{RealtimeStatus{RealtimeError::Unreachable, "", "no reply"}, ConnectResult{}});
    }
    // A client connected as the account, or null when it could not connect.
    std::unique_ptr<RealtimeClient> Connected(Heard& heard, const std::string& account) {
        // A client that was refused is destroyed on return, so callers must check for null before
        // they use the result.
        auto client = MakeClient(heard);
        return ConnectAs(*client, Token(account)).first.ok() ? std::move(client) : nullptr;
    }
    // Starts the call with a callback that stores its status, then ticks until the status is
    // there. A call that fails at once works as well, since the condition is tested before the
    // first frame. Notices to other clients may still be on their way when this returns.
    template <class Call>
    RealtimeStatus Await(Call call) {
        std::optional<RealtimeStatus> status;
        call([&](const RealtimeStatus& s) { status = s; });
        EXPECT_TRUE(TickUntil([&] { return status.has_value(); }));
        return status.value_or(RealtimeStatus{RealtimeError::Unreachable, "", "no reply"});
    }
    // Fits calls that reply with a room to Await by dropping the room; tests read it from the
    // client's room() afterwards.
    RealtimeStatus Join(std::function<void(RealtimeApi::Reply<RealtimeRoom>)> call) {
        return Await([&](RealtimeApi::Done done) {
            // done is captured by copy because the reply comes after this outer lambda has
            // returned.
            call([done](const RealtimeStatus& s, const RealtimeRoom&) { done(s); });
        });
    }

    std::unique_ptr<realtime::RealtimeServer> server;
    std::string url;
};

// Follows one room from an empty server to the leaving of a player. The steps build on each other:
// the turn number, sequence number and player count expected later come from the calls made
// earlier.
TEST_F(RealtimeClientTest, TwoClientsMeetExchangeAnEventPlayATurnAndOneLeaves) {
    Heard heardA, heardB;
    auto a = Connected(heardA, "acc-a");
    auto b = Connected(heardB, "acc-b");
    ASSERT_TRUE(a && b);

    const json stake{{"pc", 500}};
    // No room exists yet, so the search is refused by the server with a code, which is different
    // from a lost connection.
    auto noMatch = Join([&](auto reply) { a->JoinRandomRoom(stake, reply); });
    EXPECT_EQ(noMatch.error, RealtimeError::Refused);
    EXPECT_EQ(noMatch.code, "noMatch");

    RoomOptions options;
    // The room carries both pc and scene, but the lobby shows just the names listed here. A player
    // who has joined sees both.
    options.lobbyProps = {"pc"};
    options.props = {{"pc", 500}, {"scene", "Online1"}};
    options.turnDurationSeconds = 15;
    ASSERT_TRUE(Join([&](auto reply) { a->CreateRoom(options, reply); }).ok());
    // The lobby lists the room with only its lobby-listed properties.
    std::vector<RealtimeLobbyRoom> listed;
    ASSERT_TRUE(Await([&](auto done) {
        // The list is copied before done runs, because done ends the wait and the checks that
        // follow read the copy.
        b->JoinLobby([&, done](const RealtimeStatus& s, const std::vector<RealtimeLobbyRoom>& rooms) { listed = rooms; done(s); });
    }).ok());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].name, a->room()->name);
    EXPECT_EQ(listed[0].players, 1);
    EXPECT_EQ(listed[0].props, (json{{"pc", 500}}));
    // A room of another stake is not a match.
    EXPECT_EQ(Join([&](auto reply) { b->JoinRandomRoom({{"pc", 100}}, reply); }).code, "noMatch");
    ASSERT_TRUE(Join([&](auto reply) { b->JoinRandomRoom(stake, reply); }).ok());

    ASSERT_TRUE(a->room() && b->room());
    EXPECT_EQ(a->room()->name, b->room()->name);
    EXPECT_EQ(b->room()->props.value("scene", ""), "Online1");
    EXPECT_EQ(b->turnDurationSeconds(), 15);
    EXPECT_TRUE(a->isMasterClient());
    EXPECT_FALSE(b->isMasterClient());
    EXPECT_NE(a->localActor(), b->localActor());
    // b's own join reply does not prove that a has heard of it; a's notice travels on another
    // connection.
    ASSERT_TRUE(TickUntil([&] { return heardA.entered.size() == 1; }));
    EXPECT_EQ(heardA.entered[0].actor, b->localActor());
    EXPECT_EQ(heardA.entered[0].account, "acc-b");
    EXPECT_EQ(a->room()->players.size(), 2u);

    // An event reaches the others only.
    EXPECT_TRUE(Await([&](auto done) { b->RaiseEvent(176, json{{"emoji", 3}}, true, done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardA.events.size() == 1; }));
    EXPECT_EQ(heardA.events[0], std::make_tuple(176, json{{"emoji", 3}}, b->localActor()));
    EXPECT_TRUE(heardB.events.empty());

    // Only the master begins a turn; both hear it and its number is the room's.
    EXPECT_EQ(Await([&](auto done) { b->BeginTurn(done); }).code, "notMaster");
    ASSERT_TRUE(Await([&](auto done) { a->BeginTurn(done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardA.turns.size() == 1 && heardB.turns.size() == 1; }));
    // The first turn is number 1 and carries the 15 seconds set when the room was created.
    EXPECT_EQ(heardB.turns[0], std::make_pair(1, 15));
    EXPECT_EQ(a->turn(), 1);
    EXPECT_EQ(b->turn(), 1);

    // A move is echoed to its sender too; a second one after finishing is refused.
    ASSERT_TRUE(Await([&](auto done) { a->SendMove(1, "+Move -1", true, done); }).ok());
    EXPECT_EQ(Await([&](auto done) { a->SendMove(1, "again", false, done); }).code, "finished");
    EXPECT_EQ(Await([&](auto done) { b->SendMove(7, "late", false, done); }).code, "wrongTurn");
    ASSERT_TRUE(Await([&](auto done) { b->SendMove(1, "ok", true, done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardA.completed.size() == 1 && heardB.completed.size() == 1; }));
    // Four moves were sent but two accepted, and both clients hear those two in the same order.
    // The refused ones must not show up in either list.
    const std::vector<std::tuple<int, int, std::string, bool>> expectedMoves{
        {1, a->localActor(), "+Move -1", true}, {1, b->localActor(), "ok", true}};
    EXPECT_EQ(heardA.moves, expectedMoves);
    EXPECT_EQ(heardB.moves, expectedMoves);
    EXPECT_EQ(heardB.finished, (std::vector<std::pair<int, int>>{{1, a->localActor()}, {1, b->localActor()}}));
    EXPECT_EQ(heardB.completed, std::vector<int>{1});
    // Accepted moves are numbered: a's is 1 and b's is 2. The refused moves used up no number,
    // otherwise this would be 4.
    EXPECT_EQ(b->lastSequence(), 2);

    // Properties reach both, and the turn's own are the server's.
    EXPECT_EQ(Await([&](auto done) { b->SetRoomProperties({{"Turn", 9}}, std::nullopt, std::nullopt, done); }).code,
              "readOnly");
    // The null value removes scene, and the false closes the room.
    ASSERT_TRUE(Await([&](auto done) { a->SetRoomProperties({{"wind", "1;2"}, {"scene", nullptr}}, false, std::nullopt, done); }).ok());
    // The two checks below run as soon as wind is there, so they also require the removal and the
    // closing to arrive no later than wind does.
    ASSERT_TRUE(TickUntil([&] { return b->room()->props.contains("wind"); }));
    EXPECT_FALSE(b->room()->props.contains("scene"));
    EXPECT_FALSE(b->room()->open);

    // Saved first because b has no room, and so no actor to ask for, once it has left.
    const int bActor = b->localActor();
    ASSERT_TRUE(Await([&](auto done) { b->LeaveRoom(done); }).ok());
    EXPECT_FALSE(b->room());
    ASSERT_TRUE(TickUntil([&] { return heardA.left.size() == 1; }));
    // The false marks a player who left on purpose; a dropped connection gives true, as the rejoin
    // test shows.
    EXPECT_EQ(heardA.left[0], std::make_pair(bActor, false));
    EXPECT_EQ(a->room()->players.size(), 1u);
    EXPECT_EQ(Await([&](auto done) { b->RaiseEvent(1, 0, true, done); }).code, "notInRoom");
}

TEST_F(RealtimeClientTest, TwoSearchesSentTogetherThatMayCreateEndInOneRoomWithTheOptionsGiven) {
    Heard heardA, heardB;
    auto a = Connected(heardA, "acc-a");
    auto b = Connected(heardB, "acc-b");
    ASSERT_TRUE(a && b);
    RoomOptions options;
    options.lobbyProps = {"pc"};
    options.props = {{"pc", 500}, {"scene", "Online1"}};
    options.turnDurationSeconds = 15;
    std::optional<RealtimeStatus> joinedA, joinedB;
    // Both searches go out before the engine ticks again, so neither client knows of the other's
    // room when it asks. The server has to settle the race: one search creates the room and the
    // other joins it.
    a->JoinRandomOrCreateRoom({{"pc", 500}}, options, [&](const RealtimeStatus& s, const RealtimeRoom&) { joinedA = s; });
    b->JoinRandomOrCreateRoom({{"pc", 500}}, options, [&](const RealtimeStatus& s, const RealtimeRoom&) { joinedB = s; });
    // Both replies are needed before either status is dereferenced below.
    ASSERT_TRUE(TickUntil([&] { return joinedA && joinedB; }));
    ASSERT_TRUE(joinedA->ok() && joinedB->ok()) << joinedA->message << " " << joinedB->message;
    EXPECT_EQ(a->room()->name, b->room()->name);
    EXPECT_EQ(a->room()->props.value("scene", ""), "Online1");
    EXPECT_EQ(a->turnDurationSeconds(), 15);
    // Exactly one of the two flags must be set. Which client gets it depends on whose search the
    // server handles first, so the test does not name one.
    EXPECT_NE(a->isMasterClient(), b->isMasterClient()) << "the one that made the room is its master";
}

TEST_F(RealtimeClientTest, ABadTokenIsRefusedWithAClearStatus) {
    // The four tokens fail for different reasons, yet the client must report the same error and
    // code for all of them. Each case uses a new client, so no state carries over.
    const struct {
        const char* what;
        std::string token;
    } cases[] = {
        {"forged", Token("acc-a", 3600, kApp, "another-secret-that-is-long-enough-for-hs256")},
        {"expired", Token("acc-a", -10)},
        {"another application's", Token("acc-a", 3600, "other-app")},
        {"not a token", "garbage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Heard heard;
        auto client = MakeClient(heard);
        const auto [status, result] = ConnectAs(*client, c.token);
        EXPECT_EQ(status.error, RealtimeError::Unauthorised);
        EXPECT_EQ(status.code, "unauthorised");
        EXPECT_FALSE(client->isConnected());
        // A call on a client that was not admitted still gets a reply, with its own error, instead
        // of being left without one.
        EXPECT_EQ(Join([&](auto reply) { client->JoinRandomRoom({}, reply); }).error, RealtimeError::NotConnected);
    }
    Heard heard;
    auto client = MakeClient(heard);
    EXPECT_TRUE(ConnectAs(*client, Token("acc-a")).first.ok()) << "the server still admits a good token";
    // The same client connects again without a Disconnect. The old session ends, and its end is
    // heard once, which is the single disconnect counted below.
    EXPECT_EQ(ConnectAs(*client, Token("acc-a")).first.ok(), true) << "connecting again replaces the session";
    EXPECT_EQ(heard.disconnects, 1);
}

// Drops b twice and checks what a rejoin brings back: what b missed, in the order it happened, and
// nothing it had already heard. The first drop spans a move and the start of a turn, the second a
// move alone.
TEST_F(RealtimeClientTest, ADroppedConnectionRejoinsAndReceivesTheMissedMoveThenTheTurnBegunMeanwhile) {
    Heard heardA, heardB;
    auto a = MakeClient(heardA);
    auto b = MakeClient(heardB);
    // How many moves b had heard as each turn began: the order the game plays them out in.
    std::vector<std::size_t> movesAtTurn;
    RealtimeListener listenerB = heardB.Listener();
    // The original handler is copied into the capture before the assignment replaces it, and is
    // called first, so heardB.turns is still filled. The size noted afterwards tells how many
    // moves came before the turn.
    listenerB.onTurnBegins = [&, heardTurn = listenerB.onTurnBegins](int turn, int duration) {
        heardTurn(turn, duration);
        movesAtTurn.push_back(heardB.moves.size());
    };
    b->SetListener(listenerB);
    ASSERT_TRUE(ConnectAs(*a, Token("acc-a")).first.ok());
    ASSERT_TRUE(ConnectAs(*b, Token("acc-b")).first.ok());
    ASSERT_TRUE(Join([&](auto reply) { a->CreateRoom({}, reply); }).ok());
    ASSERT_TRUE(Join([&](auto reply) { b->JoinRoom(a->room()->name, reply); }).ok());
    // The name and actor are kept here because b loses its room on Disconnect, and both are
    // compared after the rejoin.
    const std::string roomName = a->room()->name;
    const int bActor = b->localActor();

    // No turn has begun, so the room is at turn 0 and a move for 0 is accepted. It is the one move
    // b has heard when turn 1 begins.
    ASSERT_TRUE(Await([&](auto done) { a->SendMove(0, "READY", false, done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardB.moves.size() == 1; }));
    ASSERT_TRUE(Await([&](auto done) { a->BeginTurn(done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardB.turns.size() == 1; }));

    // A call in flight when the connection goes fails rather than hanging.
    std::optional<RealtimeStatus> inFlight;
    b->RaiseEvent(5, 1, true, [&](const RealtimeStatus& s) { inFlight = s; });
    b->Disconnect();
    // There is no tick between Disconnect and this check, so the pending callback must have run
    // inside Disconnect itself.
    ASSERT_TRUE(inFlight.has_value());
    EXPECT_EQ(inFlight->error, RealtimeError::Unreachable);
    EXPECT_EQ(heardB.disconnects, 1);
    EXPECT_FALSE(b->room());
    ASSERT_TRUE(TickUntil([&] { return heardA.left.size() == 1; }));
    // The true means inactive: the player is gone for now, but the place in the room is held for a
    // rejoin.
    EXPECT_EQ(heardA.left[0], std::make_pair(bActor, true));

    ASSERT_TRUE(Await([&](auto done) { a->SendMove(1, "missed", true, done); }).ok());
    ASSERT_TRUE(Await([&](auto done) { a->BeginTurn(done); }).ok());  // turn 2 begins while b is away

    const auto [status, result] = ConnectAs(*b, Token("acc-b"));
    ASSERT_TRUE(status.ok());
    // The reply to a new connection names the room the account was dropped from. The client does
    // not go back by itself; the test has to call Rejoin.
    ASSERT_EQ(result.rejoinRoom, roomName);
    const std::string back = *result.rejoinRoom;
    ASSERT_TRUE(Join([&](auto reply) { b->Rejoin(back, reply); }).ok());
    EXPECT_EQ(b->localActor(), bActor);
    // READY was heard before the drop, so the missed move is the second entry.
    ASSERT_TRUE(TickUntil([&] { return heardB.moves.size() == 2; }));
    EXPECT_EQ(heardB.moves[1], std::make_tuple(1, a->localActor(), std::string("missed"), true));
    ASSERT_TRUE(TickUntil([&] { return heardB.turns.size() == 2; }));
    EXPECT_EQ(heardB.turns[1].first, 2);
    EXPECT_EQ(b->turn(), 2);
    // Turn 1 began after one move (READY) and turn 2 after two (READY and missed). Were the turn
    // delivered before the missed move, this would read 1, 1.
    EXPECT_EQ(movesAtTurn, (std::vector<std::size_t>{1, 2})) << "turn 2 begins after the move of turn 1";
    ASSERT_TRUE(TickUntil([&] { return heardA.returned.size() == 1; }));
    EXPECT_EQ(heardA.returned[0], bActor);
    // A replayed move would come a little later than the expected ones, so some more frames run
    // before the count is checked. The same is done for turns below.
    Frames(10);
    EXPECT_EQ(heardB.moves.size(), 2u) << "the move heard before the drop is not replayed";

    // Dropped again within turn 2, which it heard begin: it hears the move, not the turn again.
    b->Disconnect();
    // The list still holds the entry from the first drop, so the second makes it two.
    ASSERT_TRUE(TickUntil([&] { return heardA.left.size() == 2; }));
    ASSERT_TRUE(Await([&](auto done) { a->SendMove(2, "later", false, done); }).ok());
    ASSERT_TRUE(ConnectAs(*b, Token("acc-b")).first.ok());
    ASSERT_TRUE(Join([&](auto reply) { b->Rejoin(back, reply); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardB.moves.size() == 3; }));
    EXPECT_EQ(std::get<2>(heardB.moves[2]), "later");
    Frames(10);
    EXPECT_EQ(heardB.turns.size(), 2u) << "turn 2 was heard beginning before this drop";
}

TEST_F(RealtimeClientTest, TheTurnTimeEndsAndAServerThatGoesIsHeard) {
    Heard heard;
    std::vector<int> timeEnds;
    auto client = MakeClient(heard);
    auto listener = heard.Listener();
    // The client takes this listener in place of the one set by MakeClient, and has to have it
    // before the turn begins.
    listener.onTurnTimeEnds = [&](int turn) { timeEnds.push_back(turn); };
    client->SetListener(listener);
    ASSERT_TRUE(ConnectAs(*client, Token("acc-a")).first.ok());
    RoomOptions options;
    options.turnDurationSeconds = 1;
    ASSERT_TRUE(Join([&](auto reply) { client->CreateRoom(options, reply); }).ok());
    ASSERT_TRUE(Await([&](auto done) { client->BeginTurn(done); }).ok());
    // The turn lasts one second, so the limit of four leaves room for a slow machine while still
    // failing if the notice does not come.
    ASSERT_TRUE(TickUntil([&] { return !timeEnds.empty(); }, std::chrono::seconds(4)));
    EXPECT_EQ(timeEnds, std::vector<int>{1});

    // The shutdown is asynchronous, and a move that reaches the server before it stops is
    // rightly answered; so the server is gone before the move is sent. The client has not
    // heard of it yet: the main loop has not run since.
    std::optional<RealtimeStatus> inFlight;
    server->Shutdown();
    server->Wait();
    client->SendMove(1, "x", false, [&](const RealtimeStatus& s) { inFlight = s; });
    ASSERT_TRUE(TickUntil([&] { return heard.disconnects == 1; }));
    EXPECT_FALSE(client->isConnected());
    // Nothing ticks between hearing the disconnect and this line, so the failed reply must have
    // come by then.
    ASSERT_TRUE(inFlight.has_value());
    EXPECT_FALSE(inFlight->ok());
}

// Checks that the client can be re-entered: Disconnect fails the pending call, and that call's
// callback starts a new connection before Disconnect has returned. The rest of Disconnect must not
// tear down the new connection or lose its reply.
TEST_F(RealtimeClientTest, AFailedCallMayConnectAgainFromItsCallback) {
    Heard heard;
    auto client = MakeClient(heard);
    ASSERT_TRUE(ConnectAs(*client, Token("acc-a")).first.ok());
    std::optional<RealtimeStatus> again;
    client->RaiseEvent(1, 0, true, [&](const RealtimeStatus&) {
        client->Connect(url, kApp, "1.4", Token("acc-a"), [&](const RealtimeStatus& s, const ConnectResult&) { again = s; });
    });
    // No frame has run since RaiseEvent, so its reply cannot have been handled yet and the call is
    // still pending here.
    client->Disconnect();
    ASSERT_TRUE(TickUntil([&] { return again.has_value(); }));
    EXPECT_TRUE(again->ok()) << again->message;
    EXPECT_TRUE(client->isConnected());
}

// Covers four callbacks: two whose replies are already queued when the client goes, one for a
// connection still being made, and one for a call that fails later on the loop. They capture
// locals, so running one after the client's end could reach dead objects.
TEST_F(RealtimeClientTest, ADestroyedClientRunsNoCallback) {
    Heard heard;
    int calls = 0;
    auto client = MakeClient(heard);
    ASSERT_TRUE(ConnectAs(*client, Token("acc-a")).first.ok());
    client->SetListener({});
    client->CreateRoom({}, [&](const RealtimeStatus&, const RealtimeRoom&) { ++calls; });
    client->RaiseEvent(1, 2, true, [&](const RealtimeStatus&) { ++calls; });
    // Let the replies reach the main loop's queue before the client goes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.reset();
    // These frames run whatever the first client left in the queue, and none of it may reach the
    // callbacks.
    Frames(5);

    auto second = MakeClient(heard);
    second->Connect(url, kApp, "1.4", Token("acc-b"), [&](const RealtimeStatus&, const ConnectResult&) { ++calls; });
    second->JoinRandomRoom({}, [&](const RealtimeStatus&, const RealtimeRoom&) { ++calls; });  // fails later, on the loop
    second.reset();
    // Gives the abandoned connection attempt time to finish and post its result before the last
    // frames run.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Frames(5);
    EXPECT_EQ(calls, 0);
}

TEST_F(RealtimeClientTest, MalformedServerMessagesAreIgnoredAndOversizedOnesNotSent) {
    Heard heard;
    auto client = MakeClient(heard);
    ASSERT_TRUE(ConnectAs(*client, Token("acc-a")).first.ok());
    ASSERT_TRUE(Join([&](auto reply) { client->CreateRoom({}, reply); }).ok());
    // A copy, not a reference, since the client's own room is what the loop might change.
    const auto before = *client->room();
    // Some rows are wrong in one field alone: code 999 does not fit the 8-bit event code, and the
    // props row with "open" as text has valid props beside it. Such a message must be dropped
    // whole, so pc must not be set. The replies have an unknown id or none.
    const char* bad[] = {
        "not json",
        "[1,2]",
        R"({"neither":1})",
        R"({"ev":"event","code":"x","sender":2})",
        R"({"ev":"event","code":999,"sender":2})",
        R"({"ev":"playerEntered"})",
        R"({"ev":"move","turn":1,"actor":2,"content":5,"finished":true,"seq":1})",
        R"({"ev":"props","props":[1]})",
        R"({"ev":"props","props":{"pc":1},"open":"no"})",
        R"({"ev":"turnBegins","turn":3,"duration":20,"props":[7]})",
        R"({"ev":"master","actor":"me"})",
        R"({"ev":"nonsense"})",
        R"({"reply":"joinRoom","id":12345,"ok":true})",
        R"({"reply":"raise","ok":"yes"})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // Hands the text straight to the client, as the real server would not send such messages.
        client->HandleForTest(text);
        EXPECT_EQ(client->room()->master, before.master);
        EXPECT_EQ(client->room()->players.size(), before.players.size());
        EXPECT_EQ(client->room()->props, before.props);
    }
    EXPECT_TRUE(heard.events.empty());
    EXPECT_TRUE(heard.moves.empty());
    EXPECT_TRUE(heard.entered.empty());
    // The malformed move carried seq 1. Had the client stored it, a later rejoin could miss a real
    // move with that number.
    EXPECT_EQ(client->lastSequence(), 0);

    // The status reports the size, and the session is unharmed: the small move sent next is
    // accepted for turn 0, as no turn has begun.
    const auto tooBig = Await([&](auto done) { client->RaiseEvent(1, std::string(5000, 'x'), true, done); });
    EXPECT_EQ(tooBig.error, RealtimeError::TooBig);
    EXPECT_TRUE(Await([&](auto done) { client->SendMove(0, "still here", false, done); }).ok())
        << "the connection goes on";
    EXPECT_TRUE(client->isConnected());
}

// Two room server nodes on one Redis: the client follows the node's redirect on its own.
struct RealtimeClientNodesTest : RealtimeClientTest {
    void SetUp() override {
        if (realtime::testing::RedisProcess::Executable().empty())
            GTEST_SKIP() << "redis-server is not installed; the two-node tests need it";
        // Redis has to run before StartNode is called, which puts its address in the node's
        // settings.
        redis = std::make_unique<realtime::testing::RedisProcess>();
        // The fixture's own server is not on Redis; two that are take its place.
        server.reset();
        node1 = StartNode("");
        node2 = StartNode("");
        url1 = "ws://127.0.0.1:" + std::to_string(node1->port);
        url2 = "ws://127.0.0.1:" + std::to_string(node2->port);
        // Until a node's Redis connection is up it matches alone: wait for both (and this probe).
        ASSERT_TRUE(TickUntil([&] {
            const std::string clients = redis->Command({"CLIENT", "LIST"});
            // CLIENT LIST gives one line per connection, so two nodes and the probe make three.
            return std::count(clients.begin(), clients.end(), '\n') >= 3;
        }));
    }
    std::unique_ptr<realtime::testing::TestServer> StartNode(const std::string& advertise) {
        realtime::RealtimeConfig config = realtime::testing::TestServer::Defaults();
        config.rejoinGraceMs = 3000;
        config.redisUri = redis->Uri();
        config.advertiseUrl = advertise;
        return std::make_unique<realtime::testing::TestServer>(config);
    }
    // Leaves url set to the chosen node, so a later ConnectAs without a new address goes there
    // too.
    std::pair<RealtimeStatus, ConnectResult> ConnectTo(RealtimeClient& client, const std::string& to, const std::string& account) {
        url = to;
        return ConnectAs(client, Token(account));
    }

    // Declared before the nodes and therefore destroyed after them, so the nodes do not lose Redis
    // while they shut down.
    std::unique_ptr<realtime::testing::RedisProcess> redis;
    std::unique_ptr<realtime::testing::TestServer> node1, node2;
    std::string url1, url2;
};

TEST_F(RealtimeClientNodesTest, AJoinerOnAnotherNodeLandsInTheRoomAndPlays) {
    Heard heardA, heardB;
    auto a = MakeClient(heardA);
    auto b = MakeClient(heardB);
    ASSERT_TRUE(ConnectTo(*a, url1, "acc-a").first.ok());
    RoomOptions options;
    // lobbyProps is not set here, yet the search below finds the room by pc.
    options.props = {{"pc", 500}};
    ASSERT_TRUE(Join([&](auto reply) { a->CreateRoom(options, reply); }).ok());

    ASSERT_TRUE(ConnectTo(*b, url2, "acc-b").first.ok());
    int replies = 0;
    std::optional<RealtimeRoom> joined;
    // Uses its own callback in place of Join so that replies can be counted. The hop connects to a
    // second node inside one call, and the caller must still see a single reply.
    b->JoinRandomRoom({{"pc", 500}}, [&](const RealtimeStatus& status, const RealtimeRoom& room) {
        ++replies;
        EXPECT_TRUE(status.ok()) << status.message;
        if (status.ok()) joined = room;
    });
    ASSERT_TRUE(TickUntil([&] { return joined.has_value(); }));
    // A second reply, for instance one from the first node, would have time to show in these
    // frames.
    Frames(10);
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(joined->name, a->room()->name);
    EXPECT_EQ(heardB.disconnects, 0) << "the hop to the room's node is no lost connection";
    EXPECT_TRUE(b->isConnected());
    ASSERT_TRUE(TickUntil([&] { return heardA.entered.size() == 1; }));
    EXPECT_EQ(heardA.entered[0].account, "acc-b");

    ASSERT_TRUE(Await([&](auto done) { b->RaiseEvent(176, 3, true, done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardA.events.size() == 1; }));
    EXPECT_EQ(heardA.events[0], std::make_tuple(176, json(3), b->localActor()));
    ASSERT_TRUE(Await([&](auto done) { a->BeginTurn(done); }).ok());
    ASSERT_TRUE(Await([&](auto done) { a->SendMove(1, "aim 1 2", true, done); }).ok());
    ASSERT_TRUE(TickUntil([&] { return heardB.moves.size() == 1; }));
    EXPECT_EQ(heardB.moves[0], std::make_tuple(1, a->localActor(), std::string("aim 1 2"), true));

    // Dropped, the joiner is asked back through the node it first used; it still reaches
    // the room's node and rejoins.
    const int bActor = b->localActor();
    b->Disconnect();
    ASSERT_TRUE(TickUntil([&] { return heardA.left.size() == 1; }));
    // The room lives on node 1 while b asks node 2, so the room to rejoin must be known across
    // nodes.
    const auto [status, result] = ConnectTo(*b, url2, "acc-b");
    ASSERT_TRUE(status.ok()) << status.message;
    ASSERT_EQ(result.rejoinRoom, a->room()->name);
    const std::string back = *result.rejoinRoom;
    ASSERT_TRUE(Join([&](auto reply) { b->Rejoin(back, reply); }).ok());
    // The old actor number shows that b got its own place back and did not join as a new player.
    EXPECT_EQ(b->localActor(), bActor);
    ASSERT_TRUE(TickUntil([&] { return heardA.returned.size() == 1; }));
}

TEST_F(RealtimeClientNodesTest, ANamedRoomIsJoinedFromTheOtherNodeAndAFailedHopIsReported) {
    Heard heardA, heardB, heardC;
    auto a = MakeClient(heardA);
    auto b = MakeClient(heardB);
    // The room is on node 2 and b comes in through node 1, the reverse of the test above, so the
    // hop is checked in both directions.
    ASSERT_TRUE(ConnectTo(*a, url2, "acc-a").first.ok());
    RoomOptions options;
    options.name = "friends-7";
    ASSERT_TRUE(Join([&](auto reply) { a->CreateRoom(options, reply); }).ok());
    ASSERT_TRUE(ConnectTo(*b, url1, "acc-b").first.ok());
    ASSERT_TRUE(Join([&](auto reply) { b->JoinRoom("friends-7", reply); }).ok());
    EXPECT_EQ(b->room()->name, "friends-7");
    EXPECT_EQ(heardB.disconnects, 0);

    // A third finds the room full, from either node, without a hop.
    auto c = MakeClient(heardC);
    ASSERT_TRUE(ConnectTo(*c, url1, "acc-c").first.ok());
    // a and b fill the room. The refusal comes from node 1 itself, so c stays connected there and
    // can be used for the failed hop below.
    RealtimeStatus full = Join([&](auto reply) { c->JoinRoom("friends-7", reply); });
    EXPECT_EQ(full.code, "full");
    EXPECT_TRUE(c->isConnected());

    // A node that others cannot reach at the address it gives: the hop fails, with one
    // failed reply and one disconnect notice.
    boost::asio::io_context io;
    // The acceptor takes a free port and is destroyed at the end of the statement, which leaves a
    // port number with nothing listening on it.
    std::uint16_t closedPort = boost::asio::ip::tcp::acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0})
                                   .local_endpoint().port();
    auto node3 = StartNode("ws://127.0.0.1:" + std::to_string(closedPort));
    // The third node adds one connection to the three counted in SetUp. Until it is on Redis, a
    // search made on node 1 could not find its room.
    ASSERT_TRUE(TickUntil([&] {
        const std::string clients = redis->Command({"CLIENT", "LIST"});
        return std::count(clients.begin(), clients.end(), '\n') >= 4;
    }));
    Heard heardD;
    auto d = MakeClient(heardD);
    // d connects to the port node 3 really listens on. The closed port is just what node 3 tells
    // others, so d can create the room while c cannot reach it.
    url = "ws://127.0.0.1:" + std::to_string(node3->port);
    ASSERT_TRUE(ConnectAs(*d, Token("acc-d")).first.ok());
    RoomOptions unreachable;
    unreachable.props = {{"pc", 9}};
    ASSERT_TRUE(Join([&](auto reply) { d->CreateRoom(unreachable, reply); }).ok());
    int replies = 0;
    RealtimeStatus failed;
    c->JoinRandomRoom({{"pc", 9}}, [&](const RealtimeStatus& status, const RealtimeRoom&) {
        ++replies;
        failed = status;
    });
    ASSERT_TRUE(TickUntil([&] { return replies == 1; }));
    Frames(10);
    // The failure could be reported by the search and again by the broken connection; the extra
    // frames would bring out a second reply.
    EXPECT_EQ(replies, 1);
    EXPECT_EQ(failed.error, RealtimeError::Unreachable);
    EXPECT_EQ(heardC.disconnects, 1);
    // c ends without a connection: the failed hop does not put it back on node 1, so the caller
    // has to connect again.
    EXPECT_FALSE(c->isConnected());
}

}  // namespace
}  // namespace vantor::test
