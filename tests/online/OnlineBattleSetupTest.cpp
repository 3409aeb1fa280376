// An online battle's set-up through the real servers on loopback: the whole game headless in
// one seat (its lobby, its online manager, the backend and room server it talks to), and a
// plain realtime client with an account of its own in the other seat.
#include <chrono>
#include <memory>
#include <thread>

#include "OnlineTestSupport.h"
#include "content/GameSession.h"
#include "content/RealtimeConnection.h"
#include "match/ShootingPlayer.h"
#include "online/CountDownManager.h"
#include "online/HttpBackendApi.h"
#include "online/OnlineManager.h"
#include "online/RealtimeClient.h"
#include "online/StaticStrings.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/services/CurlHttpClient.h"
#include "realtime/Server.h"
#include "screens/AvatarManager.h"
#include "screens/UI_Battle_MatchPlayerUI.h"
#include "targets/GameLevel.h"

namespace vantor::test {
namespace {

using nlohmann::json;
using backend::testing::kTestSecret;

// Strips spaces from both ends, so "  ab " becomes "ab". SeatOther uses the result both to ask for
// the token and to connect, so the two always carry the same id.
std::string AppId() {
    std::string id = StaticStrings::RealtimeAppID;
    id.erase(0, id.find_first_not_of(' '));
    id.erase(id.find_last_not_of(' ') + 1);
    return id;
}

// What the other seat heard.
struct Seat {
    std::unique_ptr<RealtimeClient> client;
    std::string account;
    // Event code, content and the sender's actor number, in that order.
    std::vector<std::tuple<int, json, int>> events;
    // Actor and the inactive flag: true when the connection dropped and the seat is kept, false
    // when the player left for good.
    std::vector<std::pair<int, bool>> left;
    std::vector<RealtimePlayer> entered;
    std::vector<int> returned;
};

// The game's seat runs inside `engine`, the rival's in `other`. Both make progress only while
// frames are ticked, so waits on either side go through Until and not through a plain sleep.
struct OnlineBattleSetupTest : GameSession {
    TestBackend backend;
    std::unique_ptr<realtime::RealtimeServer> rooms;
    std::string roomsUrl;
    std::unique_ptr<RealtimeConnection> realtime;
    // A handle, not an owner: the component belongs to its game object, so TearDown checks that it
    // is still there before shutting it down.
    Handle<HttpBackendApi> api;

    void SetUp() override {
        GameSession::SetUp();
        realtime::RealtimeConfig config;
        // Port 0 lets the system pick a free port, so the real one is known only after Start and
        // is read back through Port().
        config.listenPort = 0;
        config.assetsDir = VANTOR_ASSETS_DIR;
        config.threads = 1;
        config.messagesPerSecond = 200;
        config.messageBurst = 100;
        auto started = realtime::RealtimeServer::Start(config, kTestSecret);
        ASSERT_TRUE(started) << started.error().message;
        rooms = std::move(*started);
        roomsUrl = "ws://127.0.0.1:" + std::to_string(rooms->Port());
    }
    // Clients go first, while the engine whose main thread queue they were built on still exists.
    // The room server stops last, once nobody is connected; it is null if SetUp failed to start
    // it.
    void TearDown() override {
        other.client.reset();
        realtime.reset();
        if (HttpBackendApi* live = api.get()) live->Shutdown();
        GameSession::TearDown();
        if (rooms) rooms->Shutdown();
    }

    // The game's start with both servers named, through the boot to the menu, logged in and
    // holding its realtime token.
    void LaunchOnline() {
        ResetMatchFields();
        Engine::Options options;
        options.seed = 11;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        RegisterGameScenes(engine->scenes());
        engine->prefs().SetInt("challengebtn", 1);
        GameObject* holder = GameObject::Create("Backend");
        // The backend component has to outlive the scene changes ahead, starting with the load of
        // Boot, so its holder is kept out of scene unloading.
        engine->world().DontDestroyOnLoad(holder);
        auto* http = holder->AddComponent<HttpBackendApi>();
        http->Configure(std::make_unique<CurlHttpClient>(engine->mainThreadQueue()), {.alwaysReachable = true});
        // The address is set before Boot loads, because the login and the token request happen on
        // the way from there to the menu.
        http->SetBaseUrl("http://127.0.0.1:" + std::to_string(backend.port()));
        api = http;
        realtime = RealtimeConnection::Open(*engine, {.remoteUrl = roomsUrl});
        engine->scenes().LoadScene("Boot");
        // A fixed number of frames carries the boot. The token depends on real replies over a
        // socket, so it is waited for separately with Until.
        Frames(40);
        ASSERT_TRUE(Until([&] { return manager() && !manager()->authToken.empty(); })) << "no realtime token";
        // The balance the tests count from: one stake of 500 leaves 700, a refund brings back
        // 1200, and a second stake would show as 200.
        profile().gold(1200);
    }
    // Null until the manager exists, which is why LaunchOnline tests the pointer before reading
    // the token.
    OnlineManager* manager() { return OnlineManager::instance.get(); }
    RealtimeApi* gameSeat() { return RealtimeApi::current(); }

    // Frames of 1/30 s with a breath of real time for the sockets, until `done` holds.
    template <class Condition>
    bool Until(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        // The limit is real time, while each pass moves the game by 1/30 s and sleeps at least 1
        // ms. Twenty game seconds are 600 passes, so they can fit in under a second of real time,
        // and game timers can fire well within a short limit.
        const auto deadline = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the first tick, so one that already holds costs no frame
        // and leaves the game clock alone.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine->Tick(1.0 / 30);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // The other seat: an account at the backend with this public user data, connected.
    Seat other;
    // Logs in, stores the public record, fetches a token and connects, in that order, since each
    // step uses the ticket or token of the one before. A null record skips the upload and leaves
    // the account without user data.
    void SeatOther(const json& userData, const std::string& id = "seat-two") {
        const auto login = backend.LoginAs(id);
        other.account = login.accountId;
        if (!userData.is_null())
            ASSERT_EQ(backend.Post("/v1/userdata", json{{"data", userData}, {"permission", "public"}}.dump(), login.ticket).status, 200);
        const auto token = backend.Post("/v1/realtime-token", json{{"appId", AppId()}}.dump(), login.ticket);
        ASSERT_EQ(token.status, 200);
        // Sharing the engine's main thread queue makes this seat's callbacks arrive during the
        // ticks in Until, on the same thread as the test's own checks.
        other.client = std::make_unique<RealtimeClient>(engine->mainThreadQueue());
        RealtimeListener l;
        // The callbacks capture the fixture and write through `other`, not through a particular
        // Seat, so they still reach the right member after `other` is assigned anew.
        l.onEvent = [this](std::uint8_t code, const json& content, int sender) { other.events.emplace_back(code, content, sender); };
        l.onPlayerLeft = [this](int actor, bool inactive) { other.left.emplace_back(actor, inactive); };
        l.onPlayerEntered = [this](const RealtimePlayer& p) { other.entered.push_back(p); };
        l.onPlayerReturned = [this](int actor) { other.returned.push_back(actor); };
        // Set before Connect, so nothing heard from the first moment on is missed.
        other.client->SetListener(std::move(l));
        // Empty means no answer yet, while a value may still be a failure; the two checks below
        // keep a timeout apart from a refusal.
        std::optional<RealtimeStatus> connected;
        other.client->Connect(roomsUrl, AppId(), OnlineManager::kRealtimeVersion, token.json().at("token").get<std::string>(),
                              [&](const RealtimeStatus& s, const ConnectResult&) { connected = s; });
        ASSERT_TRUE(Until([&] { return connected.has_value(); }));
        ASSERT_TRUE(connected->ok()) << connected->message;
    }
    // Joins with an empty filter, so whatever room is open will do. The tests rely on the game's
    // room being the one there.
    RealtimeStatus OtherJoinsRandom() {
        std::optional<RealtimeStatus> joined;
        other.client->JoinRandomRoom(json::object(), [&](const RealtimeStatus& s, const RealtimeRoom&) { joined = s; });
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. A
        // missing answer comes back as Unreachable, so the caller's ok() check fails too.
        EXPECT_TRUE(Until([&] { return joined.has_value(); }));
        return joined.value_or(RealtimeStatus{RealtimeError::Unreachable, "", ""});
    }
    RealtimeStatus OtherCreates(const json& props) {
        RoomOptions options;
        // Only "pc" is named as a lobby property; the scene, level, round and wind go along as
        // ordinary room properties.
        options.lobbyProps = {"pc"};
        options.props = props;
        std::optional<RealtimeStatus> made;
        other.client->CreateRoom(options, [&](const RealtimeStatus& s, const RealtimeRoom&) { made = s; });
        EXPECT_TRUE(Until([&] { return made.has_value(); }));
        return made.value_or(RealtimeStatus{RealtimeError::Unreachable, "", ""});
    }
    // Waits for the answer to each event before returning, so several calls in a row go out one
    // after another and a refusal fails at the event that caused it.
    void Raise(int code, const json& content) {
        std::optional<RealtimeStatus> sent;
        other.client->RaiseEvent(static_cast<std::uint8_t>(code), content, true, [&](const RealtimeStatus& s) { sent = s; });
        ASSERT_TRUE(Until([&] { return sent.has_value(); }));
        ASSERT_TRUE(sent->ok()) << sent->code;
    }

    void StartSearch() {
        Tap("TabBar/Tab_Battle");
        Tap("BattleLobby/OnlineButton");
    }
    // Checks the seat before its room, since there may be no realtime service registered at the
    // moment of asking.
    bool GameInRoom() { return gameSeat() && gameSeat()->room().has_value(); }
    // The game searches and makes the room, the other seat joins it as the rival, and the match
    // scene loads.
    void EnterMatchAgainstRival() {
        LaunchOnline();
        StartSearch();
        ASSERT_TRUE(Until([&] { return GameInRoom(); }));
        SeatOther(RivalData());
        ASSERT_TRUE(OtherJoinsRandom().ok());
        ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(20)));
    }
    // A set of properties the game accepts, which other tests break one field at a time. The wind
    // text holds ten records split by ":", each with four numbers and a tag split by ";", the tags
    // alternating ME and YOU.
    static json GoodProps(const std::string& scene = "Scene02", int level = 1) {
        return {{"pc", 500}, {"scene", scene}, {"gamelvl", level}, {"Round", ""},
                {"wind", "0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:"
                         "-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU:0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU"}};
    }
    // The markup in the name and the index given as text are deliberate: the game must show plain
    // "Rival" and still pick avatar 3.
    static json RivalData() {
        return {{"PlayerName", "<b>Rival</b>"}, {"LoggedType", "Guest"}, {"AvatarIndex", "3"}};
    }
};

TEST_F(OnlineBattleSetupTest, TwoSeatsMeetInTheRoomTheGameMadeAndTheGameLoadsItsSceneAndLevel) {
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); })) << "the game made no room";
    EXPECT_TRUE(gameSeat()->isMasterClient());
    SeatOther(RivalData());
    ASSERT_TRUE(OtherJoinsRandom().ok());
    // Read from the other seat's copy of the room, so the comparison below also shows that what
    // the game put in reached the server and came out again.
    const json props = other.client->room()->props;
    ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(20))) << "no match loaded";

    EXPECT_EQ(scene(), props.at("scene").get<std::string>());
    ASSERT_TRUE(GameController::selectedLevel);
    const int gamelvl = props.at("gamelvl").get<int>();
    // The level travels as an index into the manager's own list, not as a name.
    EXPECT_EQ(GameController::selectedLevel, manager()->gameLevel.at(static_cast<std::size_t>(gamelvl)));
    EXPECT_FALSE(GameController::IsonlinebotBattle);
    ASSERT_TRUE(GameController::oPlayer);
    EXPECT_EQ(GameController::oPlayer->playerName, "Rival") << "markup is not shown";
    EXPECT_EQ(GameController::oPlayer->accountid, other.account);
    const AvatarManager* avatars = AvatarManager::inter();
    ASSERT_NE(avatars, nullptr);
    EXPECT_EQ(GameController::oPlayer->playerIcon, avatars->Avatar(3)->icon);
    EXPECT_EQ(profile().gold(), 700) << "one stake";
    Handle<CountDownManager> clock = CountDownManager::instance();
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->stop) << "the room's turn manager keeps time here";
    EXPECT_EQ(manager()->roomName(), other.client->room()->name);
}

TEST_F(OnlineBattleSetupTest, TheGameJoinsARoomAndTakesSceneAndLevelFromItsProperties) {
    LaunchOnline();
    SeatOther(RivalData());
    // The room exists before the search begins, so the game finds and joins it instead of making
    // one. That is why it is not the master client below.
    ASSERT_TRUE(OtherCreates(GoodProps("Scene03", 2)).ok());
    StartSearch();
    ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(20))) << "no match loaded";
    EXPECT_EQ(scene(), "Scene03");
    EXPECT_EQ(GameController::selectedLevel, manager()->gameLevel.at(2));
    EXPECT_EQ(GameController::oPlayer->playerName, "Rival");
    EXPECT_FALSE(gameSeat()->isMasterClient());
    EXPECT_EQ(profile().gold(), 700);
}

TEST_F(OnlineBattleSetupTest, AloneForTwentySecondsTheGamePlaysABotWithoutTheRoom) {
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); }));
    const float created = engine->time().time();
    // The virtual clock only: 19 s later nothing has moved.
    Frames(19 * 30);
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(profile().gold(), 1200);
    // Waiting goes on from second 19, so the one-second gap to the bot's start and the set-up
    // after it both pass in here.
    ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(15)));
    const float loadedAfter = engine->time().time() - created;
    // Twenty seconds of waiting plus about seven of matching before the scene loads. The lower
    // bound gives a tenth of a second for frame rounding, the upper one two seconds for steps that
    // wait on real replies.
    EXPECT_GE(loadedAfter, 26.9f);
    EXPECT_LE(loadedAfter, 29.0f);
    EXPECT_TRUE(GameController::IsonlinebotBattle);
    ASSERT_TRUE(GameController::oPlayer);
    // A bot has no account at the backend; this marker stands where a rival's account id would be.
    EXPECT_EQ(GameController::oPlayer->accountid, "_BOT0");
    const auto& names = manager()->botNames;
    EXPECT_NE(std::find(names.begin(), names.end(), GameController::oPlayer->playerName), names.end());
    EXPECT_EQ(profile().gold(), 700);
    EXPECT_EQ(GameController::selectedLevel->gameMode(), ShootingGameMode::Battle) << "a lobby level, played without a room";
    Handle<CountDownManager> clock = CountDownManager::instance();
    ASSERT_TRUE(clock);
    EXPECT_FALSE(clock->stop) << "a bot battle keeps its own turn clock";
    EXPECT_TRUE(Until([&] { return !gameSeat()->isConnected(); })) << "the connection closes for a bot match";
}

TEST_F(OnlineBattleSetupTest, ASecondPlayerDuringTheWaitCancelsTheBot) {
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); }));
    // Half of the twenty-second wait, so the timer is certainly running when it is looked up by
    // name.
    Frames(10 * 30);
    EXPECT_TRUE(manager()->IsInvoking("StartGameWithBots")) << "the bot is waiting its turn";
    // A newcomer whose record cannot describe an opponent: the set-up stops there, and only
    // a bot timer left running could still start a match.
    SeatOther(json{{"PlayerName", "NoType"}}, "seat-without-type");
    ASSERT_TRUE(OtherJoinsRandom().ok());
    // The manager noting the newcomer's account is the sign that it has seen the join; checking
    // the timer sooner could catch it before the cancel.
    ASSERT_TRUE(Until([&] { return manager()->opponentsIDs == other.account; }));
    EXPECT_FALSE(manager()->IsInvoking("StartGameWithBots")) << "the bot timer is cancelled";
    // Ten seconds have passed already, so this reaches fifty, far beyond the 27 or so at which a
    // bot match would have loaded.
    Frames(40 * 30);
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(profile().gold(), 1200);
    EXPECT_TRUE(other.events.empty()) << "no bot announced";
}

TEST_F(OnlineBattleSetupTest, StartSignalsRacingTheOpponentLoadOneMatchAndTakeOneStake) {
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); }));
    // Stops one second short of the bot's start, so the timer, the joining rival and the three
    // signals below all fall close together.
    Frames(19 * 30);
    SeatOther(RivalData());
    ASSERT_TRUE(OtherJoinsRandom().ok());
    // The joiner's side says both "bots" and "start" while the game is setting up.
    Raise(static_cast<int>(NetEventCode::StartWithBots), nullptr);
    Raise(static_cast<int>(NetEventCode::StartGame), nullptr);
    Raise(static_cast<int>(NetEventCode::BeginPrivateGame), nullptr);
    ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(20)));
    // The id and not the name is kept: loading the same scene again would leave the name as it
    // was.
    const int loaded = engine->scenes().GetActiveScene().id;
    Frames(30 * 10);
    EXPECT_EQ(engine->scenes().GetActiveScene().id, loaded) << "the match scene was loaded again";
    EXPECT_EQ(profile().gold(), 700);
    EXPECT_EQ(manager()->stakeHeld(), 0) << "the match has it now";
    // Had the "bots" signal or the timer won, this would be a bot's marker instead of the rival's
    // account.
    EXPECT_EQ(GameController::oPlayer->accountid, other.account) << "the opponent, not a bot";
}

TEST_F(OnlineBattleSetupTest, TheOpponentLeavingWhileTheMatchLoadsGivesTheStakeBackOnce) {
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); }));
    SeatOther(RivalData());
    ASSERT_TRUE(OtherJoinsRandom().ok());
    Handle<UI_Battle_MatchPlayerUI> screen = UI_Battle_MatchPlayerUI::instance();
    ASSERT_TRUE(screen);
    // The rival must leave after the stake is taken and before the scene loads, and moneyCut marks
    // the start of that gap. The handle is tested first, as the screen can go away while frames
    // run.
    ASSERT_TRUE(Until([&] { return screen && screen->moneyCut; })) << "the stake was never taken";
    EXPECT_EQ(profile().gold(), 700);
    std::optional<RealtimeStatus> left;
    other.client->LeaveRoom([&](const RealtimeStatus& s) { left = s; });
    ASSERT_TRUE(Until([&] { return profile().gold() == 1200; })) << "no refund";
    // Eight more seconds give a second refund time to show; it would make the balance 1700.
    Frames(30 * 8);
    EXPECT_EQ(profile().gold(), 1200) << "refunded once";
    EXPECT_EQ(scene(), "Level");
    EXPECT_FALSE(screen && screen->gameObject()->activeInHierarchy()) << "the matching screen closes";
}

TEST_F(OnlineBattleSetupTest, TheEmojiReachesTheOtherSeatAsANumberAndComesBackAsText) {
    EnterMatchAgainstRival();
    // An ASSERT that fails inside a helper returns from the helper only, so the test has to stop
    // itself before it uses a match that may not exist.
    ASSERT_FALSE(HasFatalFailure());
    OnlineMatch* match = OnlineMatch::current();
    ASSERT_NE(match, nullptr);
    // Goes in as the text "3" and must leave as the number 3. The way back, below, sends the
    // number 5 and expects the text "5".
    match->RaiseEvent(NetEventCode::SendChatEmojiMessage, "3");
    ASSERT_TRUE(Until([&] { return !other.events.empty(); }));
    EXPECT_EQ(std::get<0>(other.events.back()), 176);
    EXPECT_EQ(std::get<1>(other.events.back()), json(3)) << "a number on the wire";
    EXPECT_EQ(std::get<2>(other.events.back()), gameSeat()->localActor());

    std::vector<std::tuple<NetEventCode, std::string, int>> heard;
    auto token = match->onGameEvent.Subscribe([&](NetEventCode code, std::string content, int sender) {
        heard.emplace_back(code, std::move(content), sender);
    });
    Raise(176, 5);
    ASSERT_TRUE(Until([&] { return !heard.empty(); }));
    EXPECT_EQ(std::get<0>(heard[0]), NetEventCode::SendChatEmojiMessage);
    EXPECT_EQ(std::get<1>(heard[0]), "5");
    EXPECT_EQ(std::get<2>(heard[0]), other.client->localActor());
    // The subscriber writes to a local vector, so it has to be gone before the test returns and
    // the vector with it.
    match->onGameEvent.Unsubscribe(token);
}

TEST_F(OnlineBattleSetupTest, APictureHostThatNeverAnswersGivesTheDefaultAvatarAndTheMatchStillLoads) {
    // Stands for a picture host that takes the request and gives no reply, so only the game's own
    // time limit can end the wait.
    SilentServer silent;
    // Counts calls to the decoder, not requests: zero at the end means no picture data ever got
    // that far.
    int fetched = 0;
    OnlineManager::imageDecoder = [&](const std::uint8_t*, std::size_t, std::string& why) -> std::shared_ptr<Texture> {
        ++fetched;
        why = "not expected";
        return nullptr;
    };
    // Set before the engine exists, which works because the lambda reads `engine` only when it is
    // called.
    OnlineManager::httpFactory = [this] { return std::make_unique<CurlHttpClient>(engine->mainThreadQueue()); };
    LaunchOnline();
    StartSearch();
    ASSERT_TRUE(Until([&] { return GameInRoom(); }));
    SeatOther({{"PlayerName", "Pic"}, {"LoggedType", "Facebook"}, {"AvatarIndex", "fb"},
               {"PlayerAvatarUrl", silent.Url() + "/a.png"}});
    ASSERT_TRUE(OtherJoinsRandom().ok());
    // Unscaled time, so a change of the game's time scale during the set-up cannot bend the
    // measurement.
    const float joined = engine->time().unscaledTime();
    ASSERT_TRUE(Until([&] { return scene() != "Level"; }, std::chrono::seconds(30))) << "the set-up stalled";
    const float took = engine->time().unscaledTime() - joined;
    // The set-up has to sit out the whole avatar limit before it falls back; the eight seconds
    // above it cover the ordinary matching steps.
    EXPECT_GE(took, OnlineManager::kAvatarTimeoutSeconds);
    EXPECT_LE(took, OnlineManager::kAvatarTimeoutSeconds + 8);
    EXPECT_EQ(fetched, 0);
    EXPECT_EQ(GameController::oPlayer->playerName, "Pic");
    EXPECT_EQ(GameController::oPlayer->playerIcon, AvatarManager::inter()->Avatar(0)->icon);
    // Both hooks are static and outlive the test, while their lambdas hold this test's locals and
    // fixture, so they are cleared here.
    OnlineManager::imageDecoder = nullptr;
    OnlineManager::httpFactory = nullptr;
}

TEST_F(OnlineBattleSetupTest, ALostConnectionInAMatchComesBackIntoTheSameSeat) {
    EnterMatchAgainstRival();
    ASSERT_FALSE(HasFatalFailure());
    const std::string room = gameSeat()->room()->name;
    const int actor = gameSeat()->localActor();
    // Cuts the game's own connection without leaving the room, so the server keeps the seat and
    // the rival hears of an inactive player.
    gameSeat()->Disconnect();
    ASSERT_TRUE(Until([&] { return !other.left.empty(); }));
    EXPECT_TRUE(other.left.back().second) << "lost, not gone";
    ASSERT_TRUE(Until([&] { return !other.returned.empty(); })) << "never came back";
    // The same actor number shows a return to the old seat; a fresh join would have been announced
    // as a new player.
    EXPECT_EQ(other.returned.back(), actor);
    ASSERT_TRUE(GameInRoom());
    EXPECT_EQ(gameSeat()->room()->name, room);
    EXPECT_EQ(gameSeat()->localActor(), actor);
    EXPECT_TRUE(manager()->inRoom());
    EXPECT_EQ(manager()->roomName(), room) << "the match keeps its room";
}

TEST_F(OnlineBattleSetupTest, AnOpponentWhoQuitsTheMatchGivesTheServersVerdictForThisSeat) {
    EnterMatchAgainstRival();
    ASSERT_FALSE(HasFatalFailure());
    OnlineMatch* match = OnlineMatch::current();
    ASSERT_NE(match, nullptr);
    // No verdict may exist yet, or the wait for one at the end would prove nothing.
    EXPECT_FALSE(match->serverVerdict().has_value());
    // Both match scenes are up once both have said READY: from then on a departure is judged.
    std::optional<RealtimeStatus> ready;
    // Sent as a move of turn 0, before the first turn begins. The game's own seat sends its READY
    // by itself.
    other.client->SendMove(0, "READY", false, [&](const RealtimeStatus& s) { ready = s; });
    ASSERT_TRUE(Until([&] { return ready.has_value(); }));
    ASSERT_TRUE(ready->ok()) << ready->code;
    Raise(static_cast<int>(NetEventCode::Iquite), "");
    // The notice and the departure are separate signals. Waiting for the first before leaving
    // makes sure it arrived on its own account.
    ASSERT_TRUE(Until([&] { return match->opponentQuit(); })) << "the quit notice";
    other.client->LeaveRoom([](const RealtimeStatus&) {});
    ASSERT_TRUE(Until([&] { return match->serverVerdict().has_value(); })) << "no verdict";
    // The verdict is told from this seat's side: the one who stayed gets 5, the one who quit 0.
    EXPECT_EQ(match->serverVerdict()->mineScore, 5);
    EXPECT_EQ(match->serverVerdict()->opponentScore, 0);
}

// Rooms the game must not play in: it leaves, and keeps its coins.
TEST_F(OnlineBattleSetupTest, ARoomWithPropertiesThatAreNotABattleIsLeft) {
    struct Case {
        const char* what;
        json props;
    };
    // Each variant starts from good properties and spoils a single field, so a failure points at
    // the one check concerned.
    json unknownScene = GoodProps("NoSuchScene", 1);
    json shortWind = GoodProps();
    // Two records where a good wind text has ten; each of the two is well formed by itself.
    shortWind["wind"] = "0.8;-0.6;0;0.7;ME:-0.8;-0.6;0;0.7;YOU";
    json wordyWind = GoodProps();
    std::string text = wordyWind["wind"].get<std::string>();
    // Overwrites the leading "0.8" with "abc", so the count and the separators stay right and only
    // one number cannot be read.
    text.replace(0, 3, "abc");
    wordyWind["wind"] = text;
    json badRound = GoodProps();
    // The middle entry between the two commas is empty.
    badRound["Round"] = "Bottle_01,,0";
    json noLevel = GoodProps();
    noLevel.erase("gamelvl");
    json windNumber = GoodProps();
    windNumber["wind"] = 7;
    const std::vector<Case> cases = {{"unknown scene", unknownScene}, {"nine winds short", shortWind},
                                     {"a wind that is no number", wordyWind}, {"a broken round", badRound},
                                     {"no level", noLevel}, {"wind not text", windNumber}};
    // One launch serves all cases, so the balance and the manager's state carry over and every
    // case must leave them untouched for the next.
    LaunchOnline();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a host account of its own, "host-0" to "host-5", so no seat or record of
        // an earlier case is met again.
        SeatOther(RivalData(), "host-" + std::to_string(n++));
        ASSERT_TRUE(OtherCreates(c.props).ok());
        StartSearch();
        // Coming in is checked before leaving. Without it, a game that never found the room would
        // look the same as one that refused it.
        ASSERT_TRUE(Until([&] { return !other.entered.empty(); })) << "the game never came in";
        ASSERT_TRUE(Until([&] { return !other.left.empty(); })) << "the game stayed";
        EXPECT_FALSE(other.left.back().second) << "left for good, not lost";
        EXPECT_EQ(profile().gold(), 1200);
        EXPECT_EQ(manager()->scene, "");
        // The client goes before the record is replaced, so nothing late from this host lands in
        // the next case's lists, which must start empty for the waits above to mean anything.
        other.client.reset();
        other = Seat{};
        // The lobby's own ten-second check would start a bot battle now; a new search instead.
        engine->scenes().LoadScene("Level");
        // Gives the freshly loaded lobby time to come up before the next StartSearch taps its
        // buttons.
        Frames(40);
    }
}

}  // namespace
}  // namespace vantor::test
