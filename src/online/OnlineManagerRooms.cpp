// The online manager's rooms: connecting, matchmaking, the wait for a second player, the bot
// fallback, the opponent's record and the match scene's load; leaving and disconnects.
#include <spdlog/spdlog.h>

#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "match/ShootingPlayer.h"
#include "online/MenuNoticeLink.h"
#include "online/OnlineManager.h"
#include "online/StaticStrings.h"
#include "platform/core/Assets.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDownloader.h"
#include "profile/PlayerDataManager.h"

namespace vantor {

namespace {

// One name serves both Invoke and CancelInvoke: WaitForNewPlayer arms the timer under it, and
// OnPlayerEntered, StartGame and LoadGameScene cancel it by the same string.
constexpr const char* kStartWithBots = "StartGameWithBots";
// On resume, OnApplicationPause treats scenes with these two build indexes as outside a match and
// leaves them alone; the menu index is also where it sends a player whose match scene has no
// controller.
constexpr int kBootBuildIndex = 0;
constexpr int kMenuBuildIndex = 1;

// For " ab\n", first is 1 and the last kept character is at 2, so substr(1, 2) gives "ab". Text
// that is all blanks must return early, because substr with npos as its start would throw.
std::string Trim(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Completion callback for requests whose result changes nothing here: a refusal is logged and the
// flow carries on as if the request had gone through.
void Quietly(const RealtimeStatus& status) {
    if (!status.ok()) spdlog::info("realtime request refused: {} {}", status.code, status.message);
}

}  // namespace

RealtimeApi* OnlineManager::Api() const { return RealtimeApi::current(); }

bool OnlineManager::isConnected() const {
    const RealtimeApi* api = Api();
    return api && api->isConnected();
}

bool OnlineManager::inRoom() const {
    const RealtimeApi* api = Api();
    return api && api->isConnected() && api->room().has_value();
}

// No service and no room both count as 0, so a test for "<= 1" also holds outside a room, while ">
// 1" proves that a room with company exists.
int OnlineManager::PlayersInRoom() const {
    const RealtimeApi* api = Api();
    return api && api->room() ? static_cast<int>(api->room()->players.size()) : 0;
}

// The configured count can only shorten the list: with 8 levels listed, 5 gives 5, 12 gives 8, and
// 0 or less gives 8. GetRoomOptions draws the level below this number and OnJoinedRoom checks
// received rooms against it.
int OnlineManager::LevelCount() const {
    const int listed = static_cast<int>(gameLevel.size());
    return onlineLevelCount > 0 ? std::min(onlineLevelCount, listed) : listed;
}

// Passed to RoomCheck::Read in OnJoinedRoom, so a scene named by a room's properties has to be in
// this build before it can reach LoadGameScene. An empty name is not known.
bool OnlineManager::KnownScene(std::string_view name) const {
    return !name.empty() && engine().scenes().BuildIndexOf(name).has_value();
}

bool OnlineManager::InMatchScene() const { return static_cast<bool>(GameController::instance()); }

std::string OnlineManager::roomName() const { return roomName_; }

// The screen pointer is handed out only while matchOwner_ still tests true. Callers ask again at
// each use, even within one flow, instead of keeping the pointer across a wait.
MatchingScreen* OnlineManager::matchUI() const { return matchOwner_ ? matchUI_ : nullptr; }

void OnlineManager::SetMatchUI(Component* owner, MatchingScreen* screen) {
    matchOwner_ = owner;
    matchUI_ = owner ? screen : nullptr;
}

// Each callback holds a Handle, not a bare this, and does nothing once the handle no longer yields
// a manager. Both ConnectRealtime and Reconnect call this, so the listener is set anew for each
// connection attempt.
void OnlineManager::Listen(RealtimeApi& api) {
    listening_ = &api;
    const Handle<OnlineManager> self(this);
    RealtimeListener l;
    l.onDisconnected = [self](const RealtimeStatus& s) { if (auto* m = self.get()) m->OnDisconnected(s); };
    l.onPlayerEntered = [self](const RealtimePlayer& p) { if (auto* m = self.get()) m->OnPlayerEntered(p); };
    l.onPlayerLeft = [self](int actor, bool inactive) { if (auto* m = self.get()) m->OnPlayerLeft(actor, inactive); };
    l.onPlayerReturned = [self](int actor) { if (auto* m = self.get()) m->OnPlayerReturned(actor); };
    l.onEvent = [self](std::uint8_t code, const nlohmann::json& content, int sender) {
        if (auto* m = self.get()) m->OnEvent(code, content, sender);
    };
    l.onTurnBegins = [self](int turn, int duration) { if (auto* m = self.get()) m->OnTurnBegins(turn, duration); };
    l.onMove = [self](int turn, int actor, const std::string& move, bool finished) {
        if (auto* m = self.get()) m->OnMove(turn, actor, move, finished);
    };
    l.onPlayerFinished = [self](int turn, int actor) { if (auto* m = self.get()) m->OnPlayerFinished(turn, actor); };
    l.onTurnCompleted = [self](int turn) { if (auto* m = self.get()) m->OnTurnCompleted(turn); };
    l.onTurnTimeEnds = [self](int turn) { if (auto* m = self.get()) m->OnTurnTimeEnds(turn); };
    l.onVerdict = [self](const nlohmann::json& v) { if (auto* m = self.get()) m->OnVerdict(v); };
    api.SetListener(std::move(l));
}

// Start of the chain connect, lobby, random room. It gives up with a log line when there is no
// service, address or token, and does nothing on an open connection; no retry is scheduled, so the
// caller has to ask again.
void OnlineManager::ConnectRealtime() {
    RealtimeApi* api = Api();
    if (!api || realtimeAddress.empty()) {
        spdlog::info("no realtime room server in this run");
        return;
    }
    if (api->isConnected()) return;
    if (authToken.empty()) {
        spdlog::info("no realtime token yet");
        return;
    }
    // The listener goes in before Connect, so events that follow the connection already have their
    // handlers.
    Listen(*api);
    api->Connect(realtimeAddress, Trim(StaticStrings::RealtimeAppID), kRealtimeVersion, authToken,
                 ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const ConnectResult& result) {
                     if (!status.ok()) {
                         spdlog::info("realtime connect failed: {}", status.message);
                         return;
                     }
                     live.connectedAccount_ = result.accountId;
                     live.OnConnectedToMaster();
                 }));
}

void OnlineManager::OnConnectedToMaster() {
    // One of the two flags WhenInLobby waits for; OnJoinedLobby sets the other.
    isInMaster = true;
    spdlog::info("Connected to master");
    RealtimeApi* api = Api();
    if (!api) return;
    api->JoinLobby(
        ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const std::vector<RealtimeLobbyRoom>&) {
            if (!status.ok()) {
                spdlog::info("lobby join failed: {}", status.message);
                return;
            }
            live.OnJoinedLobby();
        }));
}

void OnlineManager::OnJoinedLobby() {
    spdlog::info("Joined lobby");
    // Set before the search starts: WhenInLobby would otherwise find the flag down on its first
    // look and sleep for kRetrySeconds.
    isInLobby = true;
    JoinRoomAndStartGame();
}

// The current search_ is passed by value, which lets the routine notice later that LeaveRoom has
// moved the number on.
void OnlineManager::JoinRoomAndStartGame() { StartCoroutine(TryToJoinRandomRoom(nlohmann::json::object(), search_)); }

// Runs ask at most once, as soon as both the master and lobby flags are up, and looks again after
// kRetrySeconds until then. A changed search_ ends the loop without asking. The callback is taken
// by value because it must live in the coroutine across the waits.
Routine OnlineManager::WhenInLobby(int search, std::function<void(RealtimeApi&)> ask) {
    for (;;) {
        if (search != search_) co_return;
        RealtimeApi* api = Api();
        if (api && isInLobby && isInMaster) {
            ask(*api);
            co_return;
        }
        co_await WaitForSeconds{kRetrySeconds};
    }
}

// Not a coroutine itself: it logs at once and returns the routine made by WhenInLobby. The filter
// is moved into the closure, since it is read only when the lobby is ready, and the room options
// are drawn at that moment too.
Routine OnlineManager::TryToJoinRandomRoom(nlohmann::json expected, int search) {
    spdlog::info("TryToJoinRandomRoom");
    // The room server makes the room itself when none fits, in the same step: two devices
    // searching at the same moment would otherwise both hear "no room", each make one and
    // wait alone for the bot. A refusal still takes the way of a failed random join.
    return WhenInLobby(search, [this, expected = std::move(expected)](RealtimeApi& api) {
        api.JoinRandomOrCreateRoom(
            expected, GetRoomOptions(),
            ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const RealtimeRoom& room) {
                // First step of the fallback chain: a failed random join leads to a plain
                // CreateRoom, and if that fails too, to CreatePrivateRoom.
                if (!status.ok()) return live.OnJoinRandomFailed();
                // Alone in it: the server made it for this search.
                if (room.players.size() == 1) return live.OnCreatedRoom(room);
                // Someone else is already seated, so roomOwner is not raised and OnJoinedRoom
                // looks up the opponent from the room's player list.
                live.OnJoinedRoom(room);
            }));
    });
}

// Here the options are drawn before the wait for the lobby and carried along, unlike in
// TryToJoinRandomRoom.
void OnlineManager::OnJoinRandomFailed() { StartCoroutine(TryToCreateGameAfterFailedToJoinRandom(GetRoomOptions(), search_)); }

Routine OnlineManager::TryToCreateGameAfterFailedToJoinRandom(RoomOptions options, int search) {
    spdlog::info("TryToCreateGameAfterFailedToJoinRandom");
    return WhenInLobby(search, [this, options = std::move(options)](RealtimeApi& api) {
        api.CreateRoom(options, ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const RealtimeRoom& room) {
            if (status.ok())
                live.OnCreatedRoom(room);
            else
                live.OnCreateRoomFailed();
        }));
    });
}

void OnlineManager::OnCreatedRoom(const RealtimeRoom& room) {
    spdlog::info("OnCreatedRoom");
    // Must come before OnJoinedRoom, which reads roomOwner to decide whether to search the player
    // list for an opponent.
    roomOwner = true;
    OnJoinedRoom(room);
}

void OnlineManager::OnCreateRoomFailed() {
    spdlog::info("Failed to create room");
    CreatePrivateRoom();
}

// Last step of the chain: a refusal here is only logged and no further attempt follows. It asks
// the service directly instead of going through WhenInLobby.
void OnlineManager::CreatePrivateRoom() {
    RealtimeApi* api = Api();
    if (!api) return;
    std::string name;
    // Builds eight decimal digits, leading zeros included. This relies on Range leaving out its
    // upper bound, as a drawn 10 would add ':' instead of a digit.
    for (int i = 0; i < 8; ++i) name += static_cast<char>('0' + engine().random().Range(0, 10));
    spdlog::info("Private room name: {}", name);
    RoomOptions options = GetRoomOptions();
    options.name = name;
    api->CreateRoom(options, ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const RealtimeRoom& room) {
        if (status.ok())
            live.OnCreatedRoom(room);
        else
            spdlog::info("Failed to join room");
    }));
}

void OnlineManager::JoinRoomByName(const std::string& roomname) {
    // Set before the request so that OnJoinedRoom stops after noting the room's name and the local
    // seat: no settings check, no bot timer and no opponent lookup. resetAllData lowers it again.
    isalreadymember = true;
    RealtimeApi* api = Api();
    if (!api) return;
    api->JoinRoom(roomname, ForThisSearch([](OnlineManager& live, const RealtimeStatus& status, const RealtimeRoom& room) {
        if (status.ok())
            live.OnJoinedRoom(room);
        else
            spdlog::info("Failed to join room");
    }));
}

// Describes a two-seat room. The properties set here are the ones the other device reads back
// through RoomCheck in OnJoinedRoom, so a changed key or range has to be changed on both sides.
RoomOptions OnlineManager::GetRoomOptions() {
    RoomOptions options;
    options.maxPlayers = 2;
    options.lobbyProps = {"pc"};
    BattleLobbyLink* lobby = BattleLobbyLink::current();
    const int levels = LevelCount();
    // "pc" carries the stake and is also the one property listed in lobbyProps. The level falls
    // back to 0 when none is listed, which avoids drawing from an empty range; with 5 levels the
    // draw is meant to give 0 to 4.
    options.props = {{"pc", kStake},
                     {"wind", AddWindData()},
                     {"Round", ""},
                     {"scene", lobby ? lobby->LoadLevelname() : std::string("Scene01")},
                     {"gamelvl", levels > 0 ? engine().random().Range(0, levels) : 0}};
    // The cast drops the fraction, so 29.9 becomes 29, and 0.5 becomes 0 and is then raised to 1.
    options.turnDurationSeconds = std::max(1, static_cast<int>(turnduration));
    return options;
}

// Common end of creating and joining. It stores the room's settings, then splits: a lone player
// waits with the bot timer, while a joiner picks the opponent out of the room and reads its
// record.
void OnlineManager::OnJoinedRoom(const RealtimeRoom& room) {
    spdlog::info("OnJoinedRoom");
    roomName_ = room.name;
    // A verdict from an earlier room must not be taken for this one's.
    verdict_.reset();
    // The local seat number is needed below to tell the opponent from ourselves, and later by
    // OnVerdict to find our score.
    if (RealtimeApi* api = Api()) myActor_ = api->localActor();
    if (isalreadymember) return;
    const auto settings =
        RoomCheck::Read(room.props, LevelCount(), [this](std::string_view name) { return KnownScene(name); });
    // These properties may have been written by another device. A failed check leaves the room
    // before anything is copied into Wind, scene or gamelvl.
    if (!settings) {
        AbandonRoom("the room's properties are not a battle of this game");
        return;
    }
    Wind = settings->wind;
    scene = settings->scene;
    gamelvl = settings->gamelvl;
    const int players = static_cast<int>(room.players.size());
    spdlog::info("Players in room {}", players);
    // Counts players ready for the match, not seats taken: it is 1 even in a full room. StartGame
    // raises it to 2, and startGameScene loads only above 1.
    currentPlayersCount = 1;
    RealtimeApi* api = Api();
    if (players == 1) {
        roomOwner = true;
        WaitForNewPlayer();
    } else if (api) {
        // The same request LoadBots makes to close the room: with two players in it, nobody else
        // should be matched here.
        api->SetRoomProperties(nlohmann::json::object(), false, false, Quietly);
    }
    if (!roomOwner && players > 1)
        for (const RealtimePlayer& p : room.players)
            if (p.actor != myActor_) {
                // The id has to be stored before ReadOpponent, whose answer is dropped unless it
                // still matches opponentsIDs. The creator of a room gets its opponent through
                // OnPlayerEntered instead.
                opponentsIDs = p.account;
                opponentActor_ = p.actor;
                ReadOpponent(p.account);
                break;
            }
}

// The refund comes first because LeaveRoom sets stakeHeld_ to 0 without paying it back. The result
// is always false, so a failing check can return this call directly.
bool OnlineManager::AbandonRoom(const char* why) {
    spdlog::warn("leaving the room: {}", why);
    RefundStake();
    LeaveRoom();
    return false;
}

// Pays through one route only: a screen that has taken a stake refunds it itself, otherwise the
// amount in stakeHeld_ goes back to the profile. With 70 gold and 50 held the profile ends at 120,
// and clearing the field keeps a second call from paying it again.
void OnlineManager::RefundStake() {
    if (MatchingScreen* screen = matchUI(); screen && screen->takenStake() > 0) {
        screen->Refund();
    } else if (stakeHeld_ > 0) {
        PlayerDataManager& profile = PlayerDataManager::inter();
        profile.gold(profile.gold() + stakeHeld_);
    }
    stakeHeld_ = 0;
}

// Only the master client runs the bot timer. The old timer is cancelled first so that one is
// pending at a time, and the captured search number makes a timer from a room already left do
// nothing.
void OnlineManager::WaitForNewPlayer() {
    RealtimeApi* api = Api();
    if (!api || !api->isMasterClient()) return;
    spdlog::info("START INVOKE");
    CancelInvoke(kStartWithBots);
    const int search = search_;
    Invoke(kStartWithBots, StaticStrings::WaitTimeUntilStartWithBots, [this, search] {
        if (search == search_) StartGameWithBots();
    });
}

// The timer stops as soon as somebody enters, before the opponent's record is known. The ready
// count stays as it is; StartGame raises it once the record, and a custom avatar if there is one,
// has been dealt with.
void OnlineManager::OnPlayerEntered(const RealtimePlayer& player) {
    CancelInvoke(kStartWithBots);
    spdlog::info("New player joined {} in {}", player.account, roomName_);
    spdlog::info("Players Count: {}", currentPlayersCount);
    // A bot already stands in: the newcomer finds the room closing and plays its own.
    if (botsAdded_ || sceneLoading_) return;
    RealtimeApi* api = Api();
    if (api && PlayersInRoom() > 1) api->SetRoomProperties(nlohmann::json::object(), false, false, Quietly);
    opponentsIDs = player.account;
    opponentActor_ = player.actor;
    ReadOpponent(player.account);
}

void OnlineManager::ReadOpponent(const std::string& account) {
    BackendApi* backend = BackendApi::current();
    if (!backend) {
        spdlog::info("Get user data error: no backend");
        return;
    }
    const int search = search_;
    backend->GetUserData(account, [self = Handle<OnlineManager>(this), search, account](const BackendStatus& status,
                                                                                        const UserData& data) {
        OnlineManager* live = self.get();
        // The answer may come late. It is dropped if the manager is gone, the search has moved on,
        // or another opponent has taken the place of the one asked about.
        if (!live || live->search_ != search || live->opponentsIDs != account) return;
        if (!status.ok()) {
            spdlog::info("Get user data error: {}", status.message);
            return;
        }
        live->OnOpponentData(data, account);
    });
}

void OnlineManager::OnOpponentData(const UserData& data, const std::string& id) {
    spdlog::info("Player Data: {} keys", data.size());
    // Without an avatarCount callback the reader is told there are 0 avatars. A record it does not
    // accept ends here, before any opponent field is changed.
    const auto record = OpponentData::Read(data, avatarCount ? avatarCount() : 0);
    if (!record) {
        spdlog::info("ERROR");
        return;
    }
    getOpponentData(data, *record, id);
}

// A record with a picture address hands the start over to loadImageOpponent; otherwise the
// built-in avatar is shown and the match starts from here. Both ways check the room again first,
// since the opponent may have left during the lookup.
void OnlineManager::getOpponentData(const UserData&, const OpponentRecord& record, const std::string& id) {
    opponentsNames = record.name;
    if (record.avatarUrl) {
        StartCoroutine(loadImageOpponent(*record.avatarUrl, id, search_));
        return;
    }
    spdlog::info("GET OPPONENT DATA: {}", record.avatarIndex);
    ShowAvatar(record.avatarIndex);
    if (PlayersInRoom() > 1) StartGame();
}

// The strings are taken by value because the coroutine outlives the caller's record.
Routine OnlineManager::loadImageOpponent(std::string url, std::string id, int search) {
    // Shared by the coroutine and the download callback: a picture arriving after the time limit
    // still writes into live memory, even though nobody reads it any more.
    struct Fetch {
        bool done = false;
        std::shared_ptr<Texture> picture;
    };
    auto fetch = std::make_shared<Fetch>();
    // Built on first need and kept for later opponents. If the decoder or the HTTP client is not
    // available, the fetch counts as done at once and the default avatar is used.
    if (!images_ && imageDecoder) {
        if (!imageHttp_ && httpFactory) imageHttp_ = httpFactory();
        if (imageHttp_) images_ = std::make_unique<ImageDownloader>(*imageHttp_, imageDecoder);
    }
    if (images_)
        images_->Download(url, Handle<Component>(this), [fetch](std::shared_ptr<Texture> picture) {
            fetch->done = true;
            fetch->picture = std::move(picture);
        });
    else
        fetch->done = true;
    // A slow or silent picture host must not hold the match: the default avatar after the limit.
    const float until = engine().time().unscaledTime() + kAvatarTimeoutSeconds;
    while (!fetch->done && engine().time().unscaledTime() < until) co_await WaitForFrame{};
    // The waiting took frames, in which the player may have left or the opponent changed; this
    // picture would then land on the wrong one.
    if (search != search_ || opponentsIDs != id) co_return;
    if (fetch->picture) {
        // The sprite covers the whole picture with its pivot in the middle: a 128 by 64 texture
        // gives the rectangle 0, 0, 128, 64. The tint goes to white so that an earlier avatar's
        // colour does not stain it.
        const Rect whole{0, 0, static_cast<float>(fetch->picture->width()), static_cast<float>(fetch->picture->height())};
        opponentsAvatars = std::make_shared<Sprite>(fetch->picture->name(), fetch->picture, whole, Vector2{0.5f, 0.5f});
        opponentsColor = Color::white();
    } else {
        ShowAvatar(0);
    }
    if (PlayersInRoom() > 1) StartGame();
}

// An index without a picture clears the icon and sets the tint to white, so nothing of the
// previous opponent stays visible.
void OnlineManager::ShowAvatar(int index) {
    const std::optional<AvatarPicture> picture = avatarPicture ? avatarPicture(index) : std::nullopt;
    opponentsAvatars = picture ? picture->icon : nullptr;
    opponentsColor = picture ? picture->tint : Color::white();
}

// Runs when the waiting time is over. The conditions are tested again because the master role and
// the number of players can both have changed since the timer was set.
void OnlineManager::StartGameWithBots() {
    RealtimeApi* api = Api();
    if (!api || !api->isMasterClient()) {
        spdlog::info("Not Master client");
        return;
    }
    if (PlayersInRoom() <= 1) {
        spdlog::info("Master Client");
        LoadBots();
    }
}

// Closes the room first, then gives the master client kAddBotsDelay before AddBots, which looks
// once more for a player who slipped in. Without the master role there is nothing to wait for.
void OnlineManager::LoadBots() {
    spdlog::info("Close room - add bots");
    RealtimeApi* api = Api();
    if (api) api->SetRoomProperties(nlohmann::json::object(), false, false, Quietly);
    const int search = search_;
    if (api && api->isMasterClient())
        Invoke("AddBots", kAddBotsDelay, [this, search] {
            if (search == search_) AddBots();
        });
    else
        AddBots();
}

void OnlineManager::AddBots() {
    // A second player got in first (its record may still be on the way).
    if (currentPlayersCount > 1 || startScheduled_ || (Api() && Api()->isMasterClient() && PlayersInRoom() > 1)) return;
    // From here on OnPlayerEntered ignores newcomers and LoadGameScene takes the bot branch,
    // whatever the room's player count says.
    botsAdded_ = true;
    RealtimeApi* api = Api();
    if (api && api->isMasterClient())
        api->RaiseEvent(static_cast<std::uint8_t>(NetEventCode::StartWithBots), nullptr, true, Quietly);
    // A bot is created only while no opponent id is stored, so it cannot overwrite a known
    // opponent.
    if (opponentsIDs.empty()) StartCoroutine(AddBot(0, search_));
}

// Waits i seconds plus up to 0.9, so bot 0 appears within the first second. Its id becomes
// "_BOT0", and an empty name list gives it the name "Bot".
Routine OnlineManager::AddBot(int i, int search) {
    co_await WaitForSeconds{static_cast<float>(i) + engine().random().Range(0.0f, 0.9f)};
    if (search != search_) co_return;
    ShowAvatar(engine().random().Range(0, kBotAvatars));
    opponentsIDs = "_BOT" + std::to_string(i);
    const std::vector<std::string>& names = botNames;
    opponentsNames = names.empty() ? std::string("Bot") : names[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(names.size())))];
    spdlog::info("Name: {}", opponentsNames);
    RealtimeApi* api = Api();
    if (!api || api->isMasterClient()) StartGame();
}

// Reached from the opponent's record, from its avatar and from a bot. The latch lets only the
// first one through; a second would raise the ready count again and schedule another load.
void OnlineManager::StartGame() {
    if (startScheduled_) return;
    startScheduled_ = true;
    ++currentPlayersCount;
    if (RealtimeApi* api = Api(); api && api->room())
        api->SetRoomProperties(nlohmann::json::object(), false, false, Quietly);
    CancelInvoke(kStartWithBots);
    const int search = search_;
    Invoke("startGameScene", kStartGameDelay, [this, search] {
        if (search == search_) startGameScene();
    });
}

// The count can have dropped during the delay: OnDisconnected may call resetAllData, which zeroes
// it without changing search_. The latch is then released, and a master client goes back to
// waiting.
void OnlineManager::startGameScene() {
    if (currentPlayersCount > 1) {
        LoadGameScene();
        return;
    }
    startScheduled_ = false;
    if (RealtimeApi* api = Api(); api && api->isMasterClient()) WaitForNewPlayer();
}

// Fills GameController's static fields, which carry the players, level and mode into the match
// scene, then settles the stake and starts the load. sceneLoading_ admits one load until LeaveRoom
// lowers it.
void OnlineManager::LoadGameScene() {
    if (sceneLoading_) return;
    sceneLoading_ = true;
    CancelInvoke(kStartWithBots);
    // Read before the bot branch below leaves the room, which would change the player count.
    const bool twoPlayers = !botsAdded_ && PlayersInRoom() > 1;
    std::shared_ptr<GameLevel> level;
    if (twoPlayers) {
        GameController::IsonlinebotBattle = false;
        // An index outside the list leaves level null instead of reading past the end.
        if (gamelvl >= 0 && gamelvl < static_cast<int>(gameLevel.size())) level = gameLevel[static_cast<std::size_t>(gamelvl)];
    } else {
        backgroundTimeout_ = StaticStrings::realtimeDisconnectTimeoutLong;
        roomOwner = false;
        // The bot match plays without the room: leave it, then close the connection.
        if (RealtimeApi* api = Api(); api && api->room()) api->LeaveRoom(Quietly);
        Disconnect();
        GameController::IsonlinebotBattle = true;
        if (BattleLobbyLink* lobby = BattleLobbyLink::current()) level = lobby->DrawLevel();
    }
    GameController::Is2playerBattle = false;
    GameController::selectedLevel = level;
    auto me = std::make_shared<ShootingPlayer>();
    me->playerName = PlayerDataManager::inter().ProfileName();
    GameController::mPlayer = me;
    auto opponent = std::make_shared<ShootingPlayer>();
    opponent->playerName = opponentsNames;
    opponent->accountid = opponentsIDs;
    opponent->playerIcon = opponentsAvatars;
    opponent->Profilecolor = opponentsColor;
    GameController::oPlayer = opponent;
    if (MatchingScreen* screen = matchUI()) {
        screen->SetOPlayerData(*opponent);
        screen->ShowAnim();
        screen->Matched();
        // Read after Matched, so it holds what the screen reports as taken at that point;
        // AbandonRoom and PlayerDisconnect may need it for a refund.
        stakeHeld_ = screen->takenStake();
    } else {
        PlayerDataManager& profile = PlayerDataManager::inter();
        const int before = profile.gold();
        profile.gold(before - kStake);
        // Measured from the profile rather than assumed to be kStake: 120 gold before and 70 after
        // means 50 is held. A refund then returns exactly what was taken, even if the setter
        // stores a different value than it was given.
        stakeHeld_ = before - profile.gold();
    }
    StartCoroutine(loadAsync(scene.empty() ? std::string("Scene01") : scene, search_));
}

// Leaving during the delay cancels the load. After it, the stake is cleared only for the same
// search, because a newer one may by then hold a stake of its own.
Routine OnlineManager::loadAsync(std::string levelName, int search) {
    co_await WaitForSeconds{kLoadDelay};
    if (search != search_) co_return;
    if (MatchingScreen* screen = matchUI()) screen->LoadingStarted();
    auto loading = engine().scenes().LoadSceneAsync(levelName);
    Zarn_AudioManager::inter()->StopMusice();
    while (loading && !loading->isDone()) co_await WaitForFrame{};
    spdlog::info("load done");
    // The match has the stake now; a later loss is the match's to settle.
    if (search == search_) stakeHeld_ = 0;
}

// Drops the room and everything tied to it. It pays nothing back, so a caller that owes a refund
// must call RefundStake beforehand.
void OnlineManager::LeaveRoom() {
    spdlog::info("LeaveRoom");
    // Moved first: the timers, routines and answers that compare their captured number with
    // search_ now count as stale, including those StopAllCoroutines does not reach.
    ++search_;
    if (RealtimeApi* api = Api(); api && api->room()) api->LeaveRoom(Quietly);
    Disconnect();
    roomOwner = false;
    resetAllData();
    StopAllCoroutines();
    startScheduled_ = sceneLoading_ = botsAdded_ = false;
    reconnecting_ = false;
    stakeHeld_ = 0;
}

// Only schedules the disconnect, so the connection is still open when LeaveRoom returns. The timer
// carries no search number; the room test in DisconnectRealtimeWhileNotPlaying takes its place.
void OnlineManager::Disconnect() {
    if (!isConnected()) return;
    Invoke("DisconnectRealtimeWhileNotPlaying", kDisconnectDelay, [this] { DisconnectRealtimeWhileNotPlaying(); });
}

void OnlineManager::DisconnectRealtimeWhileNotPlaying() {
    RealtimeApi* api = Api();
    // A search started within the second has a room of its own by now: leave it be.
    if (api && api->isConnected() && !api->room()) api->Disconnect();
}

// Clears the data of one room and opponent. LeaveRoom resets the latches and the stake itself,
// since OnDisconnected and GiveUpRejoin also come here without starting a new search.
void OnlineManager::resetAllData() {
    currentPlayersCount = 0;
    gamelvl = 0;
    isInLobby = isInMaster = iquit = isalreadymember = false;
    opponentsNames.clear();
    opponentsIDs.clear();
    opponentsAvatars.reset();
    opponentsColor = Color::white();
    Wind.clear();
    scene.clear();
    roomName_.clear();
    opponentActor_ = 0;
    opponentLost_ = false;
    // Moves held back for a rejoin belong to the old room and must not be sent into the next one.
    heldMoves_.clear();
    heldPropertyKeys_.clear();
    wantedProperties_.clear();
    if (MenuNoticeLink* menu = MenuNoticeLink::current()) menu->RefreshTopBar();
    ResetTutnManager();
}

void OnlineManager::OnDisconnected(const RealtimeStatus& status) {
    spdlog::info("Disconnected: {}", status.message);
    Handle<GameController> gc = GameController::instance();
    const bool playing = gc && gc->gameMode() == ShootingGameMode::OnlineBattle && !GameController::IsFinal(gc->gameStatus);
    // A match in play gets its seat back if the server still holds it; the match shows the
    // loss meanwhile and its own grace period decides if the way back fails.
    if (playing && !roomName_.empty() && !authToken.empty()) {
        // Both flags go down with the connection, so WhenInLobby cannot send a request over it.
        isInLobby = isInMaster = false;
        // A further loss during an attempt neither starts a second chain nor moves lostAt_, so the
        // grace period runs from the first loss.
        if (!reconnecting_) {
            reconnecting_ = true;
            lostAt_ = engine().time().unscaledTime();
            Reconnect();
        }
        return;
    }
    resetAllData();
}

// Makes one attempt: connect, check that the server still names our room, then rejoin it. A failed
// connect tries again one second later until kRejoinGraceSeconds have passed since lostAt_; a
// wrong room or a refused rejoin gives up at once.
void OnlineManager::Reconnect() {
    RealtimeApi* api = Api();
    if (!api || !reconnecting_) return;
    if (engine().time().unscaledTime() - lostAt_ > kRejoinGraceSeconds) {
        GiveUpRejoin();
        return;
    }
    const int search = search_;
    // Copied because resetAllData may clear roomName_ before the answer comes.
    const std::string room = roomName_;
    Listen(*api);
    api->Connect(realtimeAddress, Trim(StaticStrings::RealtimeAppID), kRealtimeVersion, authToken,
                 [self = Handle<OnlineManager>(this), search, room](const RealtimeStatus& status, const ConnectResult& result) {
                     OnlineManager* live = self.get();
                     if (!live || live->search_ != search || !live->reconnecting_) return;
                     if (!status.ok()) {
                         live->Invoke("Reconnect", 1, [live] { live->Reconnect(); });
                         return;
                     }
                     if (result.rejoinRoom != room) {
                         live->GiveUpRejoin();
                         return;
                     }
                     RealtimeApi* api = live->Api();
                     if (!api) return;
                     api->Rejoin(room, [self, search](const RealtimeStatus& joined, const RealtimeRoom&) {
                         OnlineManager* back = self.get();
                         if (!back || back->search_ != search) return;
                         if (!joined.ok()) {
                             back->GiveUpRejoin();
                             return;
                         }
                         // The attempt is closed before the held moves go out, and they go out
                         // only after the rejoin, when there is a room to receive them.
                         // CancelDisconnect comes last and ends the controller's disconnect
                         // handling.
                         back->reconnecting_ = false;
                         back->isInMaster = true;
                         spdlog::info("back in room {}", back->roomName_);
                         back->SendHeldMoves();
                         if (Handle<GameController> gc = GameController::instance()) gc->CancelDisconnect();
                     });
                 });
}

// Ends the attempts and clears the room's data, but does not call the GameController, whose own
// countdown goes on.
void OnlineManager::GiveUpRejoin() {
    spdlog::info("the room could not be rejoined");
    reconnecting_ = false;
    if (RealtimeApi* api = Api(); api && api->isConnected()) api->Disconnect();
    resetAllData();
}

void OnlineManager::OnPlayerLeft(int actor, bool inactive) {
    // An actor of 0 means no opponent is known yet. Departures of anyone but the opponent are
    // ignored.
    if (opponentActor_ == 0 || actor != opponentActor_) return;
    spdlog::info("Player disconnected: {}", opponentsIDs);
    if (Handle<GameController> gc = GameController::instance()) {
        // The server holds a lost seat for its grace period: the match shows the notice and
        // waits; a return cancels it, a departure for good leaves it to run out.
        opponentLost_ = inactive;
        backgroundTimeout_ = StaticStrings::realtimeDisconnectTimeoutLong;
        gc->WinplayerAfterDisconnectOpponent();
        return;
    }
    // No controller means the match has not begun. Waiting routines such as the avatar fetch or
    // the scene load are stopped before the screen and the stake are dealt with.
    StopAllCoroutines();
    backgroundTimeout_ = StaticStrings::realtimeDisconnectTimeoutLong;
    PlayerDisconnect();
}

void OnlineManager::OnPlayerReturned(int actor) {
    if (opponentActor_ == 0 || actor != opponentActor_) return;
    opponentLost_ = false;
    spdlog::info("opponent back in the room");
    if (Handle<GameController> gc = GameController::instance()) gc->CancelDisconnect();
}

// With a controller present the match decides the outcome and the room is not left here. Otherwise
// the matching screen handles the loss, or, without one, the player gets a tip and the stake back,
// and then the room is left.
void OnlineManager::PlayerDisconnect() {
    if (Handle<GameController> gc = GameController::instance()) {
        gc->WinplayerAfterDisconnectOpponent();
        return;
    }
    if (MatchingScreen* screen = matchUI()) {
        screen->DisconnectHandler();
        // The screen has dealt with the loss, so the manager drops its own record of the stake.
        stakeHeld_ = 0;
    } else {
        spdlog::info("Opponent Disconnected!");
        if (MenuNoticeLink* menu = MenuNoticeLink::current()) menu->ShowTip("Opponent Disconnected!");
        // Has to come before LeaveRoom, which would zero the amount still owed.
        RefundStake();
    }
    LeaveRoom();
}

// Scores are keyed by actor number as text: with seats 1 and 2, {"scores":{"1":30,"2":45}} gives
// the player in seat 1 the verdict 30:45. A missing seat or a score that is not an integer, such
// as 30.5, leaves verdict_ as it was.
void OnlineManager::OnVerdict(const nlohmann::json& verdict) {
    const auto scores = verdict.find("scores");
    if (scores == verdict.end() || !scores->is_object() || myActor_ == 0 || opponentActor_ == 0) return;
    const auto mine = scores->find(std::to_string(myActor_));
    const auto theirs = scores->find(std::to_string(opponentActor_));
    if (mine == scores->end() || theirs == scores->end() || !mine->is_number_integer() || !theirs->is_number_integer())
        return;
    verdict_ = Verdict{mine->get<int>(), theirs->get<int>()};
    spdlog::info("server verdict {}:{}", verdict_->mineScore, verdict_->opponentScore);
}

void OnlineManager::OnApplicationPause(bool paused) {
    if (paused) {
        spdlog::info("Application pause");
        return;
    }
    // The connection is checked only on resume. If it is gone outside the boot and menu scenes,
    // the room is left, and then the controller decides: none means back to the menu, an
    // unfinished match goes through PlayerDisconnect, and a finished one stays on screen.
    if (!isConnected()) {
        const auto index = engine().scenes().GetActiveScene().buildIndex;
        if (index != kBootBuildIndex && index != kMenuBuildIndex) {
            LeaveRoom();
            Handle<GameController> gc = GameController::instance();
            if (!gc)
                engine().scenes().LoadScene(kMenuBuildIndex);
            else if (!GameController::IsFinal(gc->gameStatus))
                PlayerDisconnect();
        }
    }
    spdlog::info("Application resume");
}

}  // namespace vantor
