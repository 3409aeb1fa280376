// The relay's checks on what the other device sends during a match, with the room service
// played by a fake: the real server never relays a move of a stale turn or gives two seats
// one account, so only a fake can hand the game those.
#include <functional>
#include <memory>

#include "content/GameSession.h"
#include "match/ShootingPlayer.h"
#include "online/OnlineManager.h"
#include "online/RealtimeApi.h"
#include "shooting/MatchShooter.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// A room of two already in play: this device is actor 1, the opponent actor 2.
class FakeRoomService final : public RealtimeApi {
public:
    RealtimeListener listener;
    std::optional<RealtimeRoom> room_;
    int turn_ = 0;
    std::vector<std::string> moves;

    void SetListener(RealtimeListener l) override { listener = std::move(l); }
    void Connect(const std::string&, const std::string&, const std::string&, const std::string&,
                 Reply<ConnectResult> reply) override {
        if (down) {
            reply({RealtimeError::Unreachable, "", "down"}, {});
            return;
        }
        connected_ = true;
        reply({}, ConnectResult{"me", keptRoom ? std::optional<std::string>(keptRoom->name) : std::nullopt});
    }
    // The connection dies; the server keeps the seat, and no connection gets through until
    // `down` is cleared.
    void Drop() {
        down = true;
        connected_ = false;
        keptRoom = room_;
        room_.reset();
        listener.onDisconnected({RealtimeError::Unreachable, "", "reset"});
    }
    bool down = false;
    std::optional<RealtimeRoom> keptRoom;
    int turnAtRejoin = 0;
    RealtimeStatus sendStatus;  // what a sent move is answered with
    void Disconnect() override { connected_ = false; }
    bool isConnected() const override { return connected_; }
    void JoinLobby(Reply<std::vector<RealtimeLobbyRoom>> reply) override { reply({}, {}); }
    void CreateRoom(const RoomOptions&, Reply<RealtimeRoom> reply) override { reply({RealtimeError::Refused, "no", ""}, {}); }
    void JoinRandomRoom(const json&, Reply<RealtimeRoom> reply) override {
        RealtimeRoom room;
        room.name = "fake";
        room.master = 1;
        // Both seats under one account: the name tells nothing, the actor does.
        room.players = {{1, "same-account", true}, {2, "same-account", true}};
        room.props = props;
        room_ = room;
        reply({}, room);
    }
    void JoinRandomOrCreateRoom(const json& expected, const RoomOptions&, Reply<RealtimeRoom> reply) override {
        JoinRandomRoom(expected, std::move(reply));
    }
    void JoinRoom(const std::string&, Reply<RealtimeRoom> reply) override { reply({RealtimeError::Refused, "", ""}, {}); }
    void Rejoin(const std::string&, Reply<RealtimeRoom> reply) override {
        if (!keptRoom) return reply({RealtimeError::Refused, "", ""}, {});
        room_ = std::exchange(keptRoom, std::nullopt);
        turn_ = turnAtRejoin;
        reply({}, *room_);
    }
    std::vector<json> propertiesSet;  // what reached the room
    void SetRoomProperties(const json& changes, std::optional<bool>, std::optional<bool>, Done done) override {
        if (sendStatus.ok()) propertiesSet.push_back(changes);
        done(sendStatus);
    }
    void LeaveRoom(Done done) override {
        room_.reset();
        done({});
    }
    void RaiseEvent(std::uint8_t, const json&, bool, Done done) override { done({}); }
    const std::optional<RealtimeRoom>& room() const override { return room_; }
    int localActor() const override { return room_ ? 1 : 0; }
    bool isMasterClient() const override { return room_.has_value(); }
    int turn() const override { return turn_; }
    int turnDurationSeconds() const override { return 20; }
    int beginTurnsAsked = 0;
    void BeginTurn(Done done) override {
        ++beginTurnsAsked;
        done({});
    }
    void SendMove(int, const std::string& content, bool, Done done) override {
        if (sendStatus.ok()) moves.push_back(content);
        done(sendStatus);
    }
    std::int64_t lastSequence() const override { return 0; }

    json props;

private:
    bool connected_ = false;
};

struct Holder final : Component {};

struct OnlineRelayTest : GameSession {
    FakeRoomService service;

    void TearDown() override {
        OnlineManager::realtimeAddress.clear();
        GameSession::TearDown();
    }
    // The game in a two-player room of the fake, its match scene loaded.
    void EnterMatch() {
        Launch(7, true);
        GameObject* go = GameObject::Create("FakeRooms");
        engine->world().DontDestroyOnLoad(go);
        RealtimeApi::Register(go->AddComponent<Holder>(), &service);
        OnlineManager* manager = OnlineManager::instance.get();
        ASSERT_NE(manager, nullptr);
        ASSERT_FALSE(manager->gameLevel.empty());
        service.props = {{"pc", 500}, {"scene", "Scene01"}, {"gamelvl", 0}, {"Round", ""}, {"wind", manager->AddWindData()}};
        OnlineManager::realtimeAddress = "ws://fake";
        manager->authToken = "token";
        manager->ConnectRealtime();
        Frames(3);
        ASSERT_TRUE(service.room_.has_value());
        ASSERT_EQ(manager->scene, "Scene01");
        GameController::selectedLevel = manager->gameLevel[0];
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        engine->scenes().LoadScene("Scene01");
        Frames(3);
        ASSERT_TRUE(GameController::instance());
    }
};

TEST_F(OnlineRelayTest, AShotRecordScoresOnlyFromTheOpponentInTheTurnItWasSentIn) {
    EnterMatch();
    struct Case {
        const char* what;
        int currentTurn, moveTurn, actor;
        bool scores;
        const char* bottle;  // a standing one each time, so only the turn or the sender can drop it
        int roomAhead = 0;   // turns the room is past the one this device heard begin
    };
    // This device is the master client, so even turns are the opponent's: every case is in the
    // opponent's turn.
    const std::vector<Case> cases = {
        {"the opponent's shot of this turn", 4, 4, 2, true, "Bottle_01"},
        {"a shot of the turn before", 6, 4, 2, false, "Bottle_02"},
        {"a shot of a turn not yet begun", 6, 8, 2, false, "Bottle_03"},
        {"this device's own shot coming back", 8, 8, 1, false, "Bottle_04"},
        {"the opponent's shot of a later turn", 10, 10, 2, true, "Bottle_05"},
        // Back from a drop: the moves missed are played out before the turn begun since.
        {"the opponent's shot heard after a rejoin, the room a turn on", 12, 12, 2, true, "Bottle_06", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Handle<GameController> gc = GameController::instance();
        ASSERT_TRUE(gc);
        service.turn_ = c.currentTurn;
        service.listener.onTurnBegins(c.currentTurn, 20);
        service.turn_ = c.currentTurn + c.roomAhead;
        Frames(1);
        std::vector<int> scored;
        auto token = gc->onGetScore.Subscribe([&](int score) { scored.push_back(score); });
        service.listener.onMove(c.moveTurn, c.actor, std::string("+Move ") + c.bottle, false);
        Frames(1);
        gc->onGetScore.Unsubscribe(token);
        EXPECT_EQ(scored, c.scores ? std::vector<int>{5} : std::vector<int>{});
    }
}

TEST_F(OnlineRelayTest, TheOpponentsFireIsPlayedOutOnlyInTheTurnItWasSentIn) {
    EnterMatch();
    struct Case {
        const char* what;
        int currentTurn, moveTurn;
        bool fires;
    };
    // This device is the master client: before turn 1 its own contestant holds the placeholder
    // turn, so a FIRE played out then would shoot this device's own gun.
    const std::vector<Case> cases = {
        {"a FIRE before the first turn", 0, 0, false},
        {"a FIRE of the turn before", 4, 2, false},
        {"the opponent's FIRE of this turn", 6, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        service.turn_ = c.currentTurn;
        if (c.currentTurn > 0) service.listener.onTurnBegins(c.currentTurn, 20);
        Frames(1);
        MatchShooter* shooter = MatchShooter::current();
        ASSERT_NE(shooter, nullptr);
        service.listener.onMove(c.moveTurn, 2, "FIRE", false);
        const PlayerStatus after = shooter->status();
        EXPECT_EQ(after == PlayerStatus::Fire, c.fires) << "status " << static_cast<int>(after);
    }
}

TEST_F(OnlineRelayTest, TheMasterBeginsTheNextTurnAfterAFinishButNoneAfterTheLastShot) {
    EnterMatch();
    struct Case {
        int finishedTurn;
        int asked;
    };
    for (const Case c : {Case{4, 1}, Case{9, 1}, Case{10, 0}}) {
        SCOPED_TRACE(c.finishedTurn);
        service.turn_ = c.finishedTurn;
        service.beginTurnsAsked = 0;
        service.listener.onMove(c.finishedTurn, 2, "FINISH", true);
        Frames(21);  // 0.7 s: past the half second a move waits before it is acted on
        EXPECT_EQ(service.beginTurnsAsked, c.asked);
    }
}

TEST_F(OnlineRelayTest, ReadinessComesFromTheOtherActorEvenUnderTheSameName) {
    EnterMatch();
    GameController::oPlayer->isready = false;
    service.listener.onMove(0, 1, "READY", false);
    EXPECT_FALSE(GameController::oPlayer->isready) << "this device's own READY";
    service.listener.onMove(0, 2, "READY", false);
    EXPECT_TRUE(GameController::oPlayer->isready);
}

TEST_F(OnlineRelayTest, TheMatchHearsOfItsOwnOpponentLeavingAndOfALostConnectionOnResume) {
    EnterMatch();
    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc);
    struct Case {
        const char* what;
        std::function<void()> notice;
        bool noticed;
    };
    OnlineManager* manager = OnlineManager::instance.get();
    const std::vector<Case> cases = {
        {"someone else's seat", [&] { service.listener.onPlayerLeft(9, false); }, false},
        {"the opponent's connection lost", [&] { service.listener.onPlayerLeft(2, true); }, true},
        {"the opponent gone for good", [&] { service.listener.onPlayerLeft(2, false); }, true},
        {"back from the background, still connected", [&] { manager->OnApplicationPause(false); }, false},
        {"back from the background without the service",
         [&] {
             service.Disconnect();
             manager->OnApplicationPause(false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gc->isdiscconect = false;
        c.notice();
        EXPECT_EQ(gc->isdiscconect, c.noticed);
    }
}

TEST_F(OnlineRelayTest, ALateMessageAfterTheMatchSceneIsGoneDoesNothing) {
    EnterMatch();
    engine->scenes().LoadScene("Level");
    Frames(3);
    ASSERT_FALSE(GameController::instance());
    service.moves.clear();  // the match's own READY
    service.turn_ = 2;
    service.listener.onMove(2, 2, "+Move Bottle_01", false);
    service.listener.onMove(2, 2, "FIRE", false);
    service.listener.onTurnTimeEnds(2);
    service.listener.onTurnBegins(3, 20);
    service.listener.onPlayerLeft(2, false);
    Frames(30);
    EXPECT_EQ(scene(), "Level");
    EXPECT_TRUE(service.moves.empty()) << "nothing answered for a match that is gone";
}

}  // namespace
}  // namespace vantor::test

namespace vantor::test {
namespace {

// A shot made while the connection is down reaches the room once the seat is back, unless its
// turn is over by then.
struct HeldMoveCase {
    const char* what;
    bool lostInTheSocket;  // sent just before the drop was noticed, and lost with the socket
    int turnAtRejoin;
    std::vector<std::string> sent;
};

void PrintTo(const HeldMoveCase& c, std::ostream* os) { *os << c.what; }

struct HeldMoves : OnlineRelayTest, ::testing::WithParamInterface<HeldMoveCase> {};

TEST_P(HeldMoves, OwnMovesMadeWhileTheConnectionIsDownGoOutAfterTheRejoin) {
    const HeldMoveCase& c = GetParam();
    EnterMatch();
    OnlineManager* manager = OnlineManager::instance.get();
    ASSERT_NE(manager, nullptr);
    service.turn_ = 3;  // the master's turn: this device's
    service.listener.onTurnBegins(3, 20);
    Frames(1);
    service.moves.clear();
    service.propertiesSet.clear();
    // The shot as the controller books it: the round record, then the record, then the end.
    auto shoot = [&] {
        manager->SetRoomProperty("Round", "0,0,0,0,0");
        manager->SetRoomProperty("Round", "0,0,-1,0,0");
        manager->SendMove("+Move -1", false);
        manager->SendMove("FINISH", true);
    };
    if (c.lostInTheSocket) {
        service.sendStatus = {RealtimeError::Unreachable, "", "reset"};
        shoot();
        service.sendStatus = {};
        service.Drop();
    } else {
        service.Drop();
        shoot();
    }
    Frames(3);
    EXPECT_TRUE(service.moves.empty()) << "nothing goes out while the connection is down";
    EXPECT_TRUE(service.propertiesSet.empty());
    service.turnAtRejoin = c.turnAtRejoin;
    service.down = false;
    Frames(90);  // the next try to connect comes within a second
    EXPECT_TRUE(manager->inRoom());
    EXPECT_EQ(service.moves, c.sent);
    // The round record goes out again, its latest value only, whatever became of the turn: the
    // other side's shot marks follow it.
    EXPECT_EQ(service.propertiesSet, (std::vector<json>{{{"Round", "0,0,-1,0,0"}}}));
}

const HeldMoveCase kHeldMoveCases[] = {
    {"MadeWhileDownItsTurnStillOn", false, 3, {"+Move -1", "FINISH"}},
    {"LostWithTheSocketItsTurnStillOn", true, 3, {"+Move -1", "FINISH"}},
    {"MadeWhileDownItsTurnOver", false, 4, {}},
};

INSTANTIATE_TEST_SUITE_P(Drops, HeldMoves, ::testing::ValuesIn(kHeldMoveCases),
                         [](const ::testing::TestParamInfo<HeldMoveCase>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace vantor::test
