#pragma once
// The long-lived online manager: the guest account at the backend and what its login
// publishes (user data, display name), the realtime token, the version check, and the
// per-frame watchdog that logs in again every 15 s while there is no account.
//
// It registers as the lobby's OnlineLobby, the settings panel's UserDataLink, the match's
// OnlineMatch and the result screens' OnlineRoomLink. Rooms, matchmaking, the bot fallback
// and the disconnects are in OnlineManagerRooms.cpp, the turn relay in OnlineManagerTurns.cpp;
// both reach the room server through RealtimeApi::current().
//
// Every search has a number: replies and timers of an earlier search (one left, cancelled
// or replaced by the lobby's own bot battle) find a different number and do nothing. One
// search loads one match scene and takes one stake, whichever of the bot fallback, a late
// opponent or a received start event gets there first.
//
// One login at a time: a GuestLogin while one is in flight (the watchdog and the login
// button together) is dropped. The first record of a new account and the login's snapshot
// go up as one write, snapshot over first record. Replies that arrive after this object is
// gone are dropped; those that touch a screen check it still exists.
// Lives in the boot scene and survives every scene load. Thread: main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/BackendApi.h"
#include "online/MyPlayerData.h"
#include "online/OnlineLobby.h"
#include "online/OnlineMatch.h"
#include "online/OpponentRecord.h"
#include "online/RealtimeApi.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/services/HttpClient.h"
#include "platform/services/ImageDownloader.h"
#include "screens/OnlineRoomLink.h"
#include "screens/UserDataLink.h"

namespace vantor {

class GameLevel;
class Sprite;
class Texture;

class OnlineManager final : public Component,
                            public OnlineLobby,
                            public UserDataLink,
                            public OnlineMatch,
                            public OnlineRoomLink {
public:
    static constexpr float kLoginRetrySeconds = 15;
    static constexpr const char* kRealtimeVersion = "1.4";
    static constexpr float kRetrySeconds = 0.05f;
    static constexpr float kStartGameDelay = 3;
    static constexpr float kLoadDelay = 3;
    static constexpr float kAddBotsDelay = 1;
    static constexpr float kDisconnectDelay = 1;
    static constexpr float kMoveDelay = 0.5f;
    static constexpr float kAvatarTimeoutSeconds = 5;
    static constexpr int kStake = 500;
    static constexpr int kBotAvatars = 5;
    // The server keeps a lost seat this long; a reconnect after it is pointless.
    static constexpr float kRejoinGraceSeconds = 10;

    // The room server's address, "ws://HOST:PORT"; empty when the game has none (the lobby's
    // ten-second check then plays a bot). Set by whoever puts the realtime client in place.
    static inline std::string realtimeAddress;
    // The opponent's picture by address: the transfer and the decoder (the renderer's) are
    // put in place by the game; without them the default avatar is shown.
    static inline std::function<std::unique_ptr<HttpClient>()> httpFactory;
    static inline std::function<std::shared_ptr<Texture>(const std::uint8_t*, std::size_t, std::string&)> imageDecoder;

    // Rooms and matchmaking.
    bool isInLobby = false;
    bool isInMaster = false;
    bool roomOwner = false;
    // The online battle levels, index = the room's "gamelvl".
    std::vector<std::shared_ptr<GameLevel>> gameLevel;
    // How many online levels the room server knows (its data file); "gamelvl" stays below.
    int onlineLevelCount = 0;
    int currentPlayersCount = 0;
    std::shared_ptr<Sprite> opponentsAvatars;
    Color opponentsColor = Color::white();
    std::string opponentsNames;
    std::string opponentsIDs;
    std::string Wind;
    std::string scene;
    int gamelvl = 0;
    bool iquit = false;
    bool isalreadymember = false;
    bool isTimeout = false;
    float turnduration = 20;
    // The avatar list's pictures, which the screens own: the count, and the picture of an
    // index (avatar 0 outside the list). Set by the game; unset, the opponent has none.
    struct AvatarPicture {
        std::shared_ptr<Sprite> icon;
        Color tint = Color::white();
    };
    std::function<int()> avatarCount;
    std::function<std::optional<AvatarPicture>(int)> avatarPicture;
    // The bot names the stand-in draws from.
    std::vector<std::string> botNames;

    MyPlayerData myPlayerData;
    std::string AccountId;
    std::string authToken;
    std::string backendTitleId;
    float _starttimer = 0;
    static inline Handle<OnlineManager> instance;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GuestLogin() override;
    void CheckIfFirstTitleLogin(const std::string& id, bool fb, MyPlayerData::Fields snapshot);
    void setInitNewAccountData(bool fb, const MyPlayerData::Fields& snapshot);
    void GetRealtimeToken();
    void OnRealtimeTokenReceived(const std::string& token);
    void ClientGetTitleData();
    bool loginInFlight() const { return loginInFlight_; }
    // Title data named a version other than ours; the menu's update panel shows it.
    bool updateAvailable() const { return updateAvailable_; }

    // OnlineLobby.
    bool internetReachable() const override;
    bool isConnected() const override;
    bool inRoom() const override;
    void SetMatchUI(Component* owner, MatchingScreen* screen) override;
    void SetBackgroundTimeout(float seconds) override { backgroundTimeout_ = seconds; }
    float backgroundTimeout() const { return backgroundTimeout_; }
    void JoinRoomAndStartGame() override;
    void ConnectRealtime() override;
    void LeaveRoom() override;

    // Rooms, matchmaking and bots.
    RoomOptions GetRoomOptions();
    void CreatePrivateRoom();
    void JoinRoomByName(const std::string& roomname);
    void WaitForNewPlayer();
    void StartGameWithBots();
    void LoadBots();
    void AddBots();
    void getOpponentData(const UserData& data, const OpponentRecord& record, const std::string& id);
    void StartGame();
    void startGameScene();
    void LoadGameScene();
    void Disconnect();
    void DisconnectRealtimeWhileNotPlaying();
    void resetAllData();
    void PlayerDisconnect();
    void OnApplicationPause(bool paused) override;

    // The turn relay.
    void OnEvent(std::uint8_t eventcode, const nlohmann::json& content, int senderid);
    void ResetTutnManager();
    std::string AddWindData();
    // The search under way; bumped by every leave, so late replies of an old one are dropped.
    int searchNumber() const { return search_; }
    // The stake this search took and has not given back.
    int stakeHeld() const { return stakeHeld_; }

    // OnlineMatch.
    std::string roomName() const override;
    bool isMasterClient() const override;
    int turn() const override;
    std::string windText() const override { return Wind; }
    void BeginTurn() override;
    void SendMove(std::string_view move, bool finished) override;
    void SetRoomProperty(std::string_view key, std::string_view value) override;
    std::string RoomProperty(std::string_view key) const override;
    void RaiseEvent(NetEventCode code, std::string_view content) override;
    bool isFinishedByMe() const override;
    bool isCompletedByAll() const override;
    float remainingSecondsInTurn() const override;
    bool turnTimedOut() const override { return isTimeout; }
    bool opponentQuit() const override { return iquit; }
    void SetPlayerDisconnect() override { Isplayerdisconnect_ = true; }
    std::optional<Verdict> serverVerdict() const override { return verdict_; }
    bool givesVerdicts() const override { return true; }

    // OnlineRoomLink.
    bool Isplayerdisconnect() const override { return Isplayerdisconnect_; }
    void ClearPlayerDisconnect() override { Isplayerdisconnect_ = false; }

    // UserDataLink.
    bool isLoggedIn() const override;
    void UpdateUserData(const std::map<std::string, std::string>& data) override;

private:
    void OnLogin(const struct BackendStatus& status, const struct LoginResult& result);
    void ShowUpdatePanel();

    // Rooms.
    RealtimeApi* Api() const;
    void Listen(RealtimeApi& api);
    void OnConnectedToMaster();
    void OnJoinedLobby();
    void OnJoinRandomFailed();
    void OnCreateRoomFailed();
    void OnJoinedRoom(const RealtimeRoom& room);
    void OnPlayerEntered(const RealtimePlayer& player);
    void OnPlayerLeft(int actor, bool inactive);
    void OnPlayerReturned(int actor);
    void OnDisconnected(const RealtimeStatus& status);
    void OnVerdict(const nlohmann::json& verdict);
    void ReadOpponent(const std::string& account);
    void OnOpponentData(const UserData& data, const std::string& id);
    bool AbandonRoom(const char* why);
    void RefundStake();
    MatchingScreen* matchUI() const;
    void ShowAvatar(int index);
    int LevelCount() const;
    void GiveUpRejoin();
    int PlayersInRoom() const;
    bool KnownScene(std::string_view name) const;
    bool InMatchScene() const;
    Routine TryToJoinRandomRoom(nlohmann::json expected, int search);
    Routine TryToCreateGameAfterFailedToJoinRandom(RoomOptions options, int search);
    // Waits, a retry at a time, until the search is in the lobby, then asks; ends with the search.
    Routine WhenInLobby(int search, std::function<void(RealtimeApi&)> ask);
    void OnCreatedRoom(const RealtimeRoom& room);
    // A reply to a request of the current search, dropped once this manager or that search is
    // gone: f(manager, reply arguments...).
    template <class F>
    auto ForThisSearch(F f) {
        return [self = Handle<OnlineManager>(this), search = search_, f = std::move(f)](const auto&... args) {
            if (OnlineManager* live = self.get(); live && live->search_ == search) f(*live, args...);
        };
    }
    Routine AddBot(int i, int search);
    Routine loadImageOpponent(std::string url, std::string id, int search);
    Routine loadAsync(std::string levelName, int search);
    // Lost connection in a match: a new session with the same token, back into the room.
    void Reconnect();

    // Turns.
    void OnTurnBegins(int turn, int duration);
    void OnMove(int turn, int actor, const std::string& move, bool finished);
    void OnPlayerFinished(int turn, int actor);
    void OnTurnCompleted(int turn);
    void OnTurnTimeEnds(int turn);
    Routine StartNewTurn(int search);
    Routine LoadBullet(int search);

    bool loginInFlight_ = false;
    bool updateAvailable_ = false;
    Handle<Component> updateShownOn_;  // the menu the notice last opened on
    Handle<Component> matchOwner_;
    MatchingScreen* matchUI_ = nullptr;
    float backgroundTimeout_ = 0;

    int search_ = 1;
    bool startScheduled_ = false;  // StartGame ran for this search
    bool sceneLoading_ = false;    // LoadGameScene ran for this search
    bool botsAdded_ = false;
    int stakeHeld_ = 0;
    std::string roomName_;
    std::string connectedAccount_;
    int opponentActor_ = 0;
    int myActor_ = 0;
    bool opponentLost_ = false;  // inactive, may still return
    std::optional<Verdict> verdict_;
    bool Isplayerdisconnect_ = false;
    bool reconnecting_ = false;
    float lostAt_ = 0;
    RealtimeApi* listening_ = nullptr;
    std::unique_ptr<HttpClient> imageHttp_;
    std::unique_ptr<ImageDownloader> images_;

    // A fresh turn state per match (the turn number itself lives in the room).
    struct TurnState {
        int finishedTurn = 0;
        int completedTurn = 0;
        int timedOutTurn = 0;
        int beganTurn = 0;
        double beganAt = 0;  // unscaled clock
        int duration = 0;
    };
    TurnState turns_;
    // Own moves that could not go out while the connection was down; sent after the rejoin
    // if their turn is still the room's, so a shot made meanwhile is not lost on the others.
    struct HeldMove {
        int turn = 0;
        std::string move;
        bool finished = false;
    };
    std::vector<HeldMove> heldMoves_;
    // The latest value the match set of each room property, and the keys whose value did not
    // reach the room because the connection was down: set again after the rejoin, before the
    // held moves.
    std::map<std::string, std::string> wantedProperties_;
    std::set<std::string> heldPropertyKeys_;
    void SendHeldMoves();
    // Whether a call's failure means the connection dropped under a battle of this search
    // still in play: what it carried is then held for the rejoin.
    bool LostToTheDrop(const RealtimeStatus& status, int search) const;
};

}  // namespace vantor
