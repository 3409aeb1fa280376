#pragma once
// The game's calls to the realtime room service and its turn manager (docs/realtime-protocol.md),
// typed. The online manager reaches the service through this link; RealtimeClient implements
// it over WebSocket and tests may put fakes behind it. Replies and notices run on the main
// loop; a reply runs exactly once (a dropped connection fails the ones in flight) unless the
// implementation is destroyed first. Thread: main thread only.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/ComponentLink.h"

namespace vantor {

enum class RealtimeError {
    None,
    NotConnected,  // asked while no session was up
    Unreachable,   // no connection, or the connection broke before the reply
    Unauthorised,  // the token was refused
    Refused,       // the server said no: `code` holds its error code ("noMatch", "full", ...)
    TooBig,        // the message would exceed the protocol's limits; it was not sent
};

struct RealtimeStatus {
    RealtimeError error = RealtimeError::None;
    std::string code;     // the server's error code, when it gave one
    std::string message;  // for logs
    bool ok() const { return error == RealtimeError::None; }
};

struct RealtimePlayer {
    int actor = 0;
    std::string account;
    bool active = true;
};

struct RealtimeRoom {
    std::string name;
    int maxPlayers = 2;
    bool open = true;
    bool visible = true;
    std::vector<std::string> lobbyProps;
    nlohmann::json props = nlohmann::json::object();  // custom properties, "Turn" and "TStart" included
    int turnDuration = 20;
    int master = 0;
    std::vector<RealtimePlayer> players;
};

struct RealtimeLobbyRoom {
    std::string name;
    int players = 0;
    int maxPlayers = 0;
    bool open = true;
    nlohmann::json props = nlohmann::json::object();  // only the lobby-listed ones
};

struct RoomOptions {
    std::optional<std::string> name;  // the server names the room without one
    int maxPlayers = 2;
    bool open = true;
    bool visible = true;
    std::vector<std::string> lobbyProps;
    nlohmann::json props = nlohmann::json::object();
    int turnDurationSeconds = 20;
};

struct ConnectResult {
    std::string accountId;
    std::optional<std::string> rejoinRoom;  // the room a lost connection left, still held for us
};

// What the server tells without being asked. Every member may be left empty.
// onDisconnected runs whenever a session that was up ends: dropped, closed by the server, or
// by our own Disconnect or a new Connect.
struct RealtimeListener {
    std::function<void(const RealtimeStatus&)> onDisconnected;
    std::function<void(const RealtimePlayer&)> onPlayerEntered;
    std::function<void(int actor, bool inactive)> onPlayerLeft;
    std::function<void(int actor)> onPlayerReturned;
    std::function<void(int actor)> onMasterChanged;
    std::function<void(const nlohmann::json& changed, int byActor)> onPropertiesChanged;
    std::function<void(std::uint8_t code, const nlohmann::json& content, int sender)> onEvent;
    std::function<void(int turn, int durationSeconds)> onTurnBegins;
    std::function<void(int turn, int actor, const std::string& content, bool finished)> onMove;
    std::function<void(int turn, int actor)> onPlayerFinished;
    std::function<void(int turn)> onTurnCompleted;
    std::function<void(int turn)> onTurnTimeEnds;
    std::function<void(const nlohmann::json& verdict)> onVerdict;
};

class RealtimeApi : public ComponentLink<RealtimeApi> {
public:
    template <class T>
    using Reply = std::function<void(const RealtimeStatus&, const T&)>;
    using Done = std::function<void(const RealtimeStatus&)>;

    virtual ~RealtimeApi() = default;

    virtual void SetListener(RealtimeListener listener) = 0;

    // url: "ws://HOST:PORT". A session already up is closed first.
    virtual void Connect(const std::string& url, const std::string& appId, const std::string& version,
                         const std::string& token, Reply<ConnectResult> reply) = 0;
    // Closes the session; the server keeps our seat for its grace period.
    virtual void Disconnect() = 0;
    virtual bool isConnected() const = 0;

    virtual void JoinLobby(Reply<std::vector<RealtimeLobbyRoom>> reply) = 0;
    virtual void CreateRoom(const RoomOptions& options, Reply<RealtimeRoom> reply) = 0;
    virtual void JoinRandomRoom(const nlohmann::json& expectedProps, Reply<RealtimeRoom> reply) = 0;
    // As JoinRandomRoom, but when no room fits the server makes one with these options in the
    // same step (the caller is then alone in it): two searches at the same moment meet.
    virtual void JoinRandomOrCreateRoom(const nlohmann::json& expectedProps, const RoomOptions& options,
                                        Reply<RealtimeRoom> reply) = 0;
    virtual void JoinRoom(const std::string& name, Reply<RealtimeRoom> reply) = 0;
    // Back into the room a lost connection left, the moves missed since lastSequence() following.
    virtual void Rejoin(const std::string& room, Reply<RealtimeRoom> reply) = 0;
    virtual void SetRoomProperties(const nlohmann::json& props, std::optional<bool> open, std::optional<bool> visible,
                                   Done done) = 0;
    virtual void LeaveRoom(Done done) = 0;
    // To the others in the room.
    virtual void RaiseEvent(std::uint8_t code, const nlohmann::json& content, bool reliable, Done done) = 0;

    // The room as last heard, kept up to date by the notices; nullopt outside a room.
    virtual const std::optional<RealtimeRoom>& room() const = 0;
    virtual int localActor() const = 0;  // 0 outside a room
    virtual bool isMasterClient() const = 0;

    // The turn manager.
    virtual int turn() const = 0;                // the room's "Turn", 0 before the first
    virtual int turnDurationSeconds() const = 0;
    virtual void BeginTurn(Done done) = 0;       // master client only
    virtual void SendMove(int turn, const std::string& content, bool finished, Done done) = 0;
    // The last move's number heard in this room, what a rejoin asks to resume after.
    virtual std::int64_t lastSequence() const = 0;
};

}  // namespace vantor
