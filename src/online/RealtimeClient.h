#pragma once
// RealtimeApi over WebSocket + JSON text frames (docs/realtime-protocol.md).
//
// The socket lives on a worker thread of its own (one io_context); every reply and notice
// is handed to the main loop through the engine's queue and runs there. Destroying the
// client closes the socket and joins the worker: nothing it was asked for runs afterwards.
//
// Frames over the protocol's 4 KB are refused here (TooBig) rather than sent to get the
// connection closed; a server message that is not the protocol's is logged and ignored.
// A dropped connection fails the replies in flight as Unreachable and keeps the room's name
// and the last move and turn numbers heard, so Rejoin after a new Connect resumes where the
// drop cut in.
//
// Several server nodes: a join answered with a redirect (the room lives on another node)
// is followed here: the client connects to that node with the same appId, version and token
// and joins the room by name; the caller's reply runs once, with the room, and the listener
// sees no disconnect for the hop. While a room kept from a drop lives on another node than
// the one asked for, Connect goes to the room's node, so the rejoin finds it.
//
// The owner (the online manager's component) registers it as RealtimeApi::current().
// Thread: main thread only, except the worker inside.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "online/RealtimeApi.h"

namespace vantor {

class MainThreadQueue;

class RealtimeClient final : public RealtimeApi {
public:
    static constexpr std::size_t kMaxOutgoingFrame = 4096;
    static constexpr std::size_t kMaxIncomingMessage = 256 * 1024;

    explicit RealtimeClient(std::shared_ptr<MainThreadQueue> mainThread);
    ~RealtimeClient() override;
    RealtimeClient(const RealtimeClient&) = delete;
    RealtimeClient& operator=(const RealtimeClient&) = delete;

    void SetListener(RealtimeListener listener) override { listener_ = std::move(listener); }
    void Connect(const std::string& url, const std::string& appId, const std::string& version,
                 const std::string& token, Reply<ConnectResult> reply) override;
    void Disconnect() override;
    bool isConnected() const override { return connected_; }

    void JoinLobby(Reply<std::vector<RealtimeLobbyRoom>> reply) override;
    void CreateRoom(const RoomOptions& options, Reply<RealtimeRoom> reply) override;
    void JoinRandomRoom(const nlohmann::json& expectedProps, Reply<RealtimeRoom> reply) override;
    void JoinRandomOrCreateRoom(const nlohmann::json& expectedProps, const RoomOptions& options,
                                Reply<RealtimeRoom> reply) override;
    void JoinRoom(const std::string& name, Reply<RealtimeRoom> reply) override;
    void Rejoin(const std::string& room, Reply<RealtimeRoom> reply) override;
    void SetRoomProperties(const nlohmann::json& props, std::optional<bool> open, std::optional<bool> visible,
                           Done done) override;
    void LeaveRoom(Done done) override;
    void RaiseEvent(std::uint8_t code, const nlohmann::json& content, bool reliable, Done done) override;

    const std::optional<RealtimeRoom>& room() const override { return room_; }
    int localActor() const override { return room_ ? actor_ : 0; }
    bool isMasterClient() const override { return room_ && room_->master == actor_; }

    int turn() const override;
    int turnDurationSeconds() const override { return room_ ? room_->turnDuration : 0; }
    void BeginTurn(Done done) override;
    void SendMove(int turn, const std::string& content, bool finished, Done done) override;
    std::int64_t lastSequence() const override { return lastSeq_; }

    // Handles one server message as if it had arrived; for tests of malformed input.
    void HandleForTest(const std::string& text) { OnText(connection_, text); }

private:
    struct Worker;
    using OnReply = std::function<void(const RealtimeStatus&, const nlohmann::json&)>;

    // Sends op with a fresh id; `onReply` gets the reply (or the failure) on the main loop.
    void Call(nlohmann::json message, OnReply onReply);
    void JoinCall(nlohmann::json message, Reply<RealtimeRoom> reply, int hops = 0);
    // Moves this session to the node at `url` and joins `room` there.
    void FollowRedirect(const std::string& url, const std::string& room, Reply<RealtimeRoom> reply, int hops);
    static Done Quiet(Done done);
    // Runs `task` on a later main-loop turn, unless this client is gone by then.
    void Later(std::function<void()> task);

    // Main-loop side of the worker's reports; `connection` tells a stale socket's from the current one's.
    void OnOpened(std::uint64_t connection, const RealtimeStatus& status);
    void OnText(std::uint64_t connection, const std::string& text);
    void OnClosed(std::uint64_t connection, const RealtimeStatus& status);
    void HandleReply(const nlohmann::json& message);
    void HandleEvent(const nlohmann::json& message);

    std::shared_ptr<MainThreadQueue> mainThread_;
    std::shared_ptr<RealtimeClient*> alive_;  // reports from the worker run only while it is held
    std::unique_ptr<Worker> worker_;
    RealtimeListener listener_;

    std::uint64_t connection_ = 0;  // numbers the sockets opened
    bool socketOpen_ = false;       // a socket is open or opening
    bool connected_ = false;        // the connect reply said yes
    std::string pendingConnect_;    // the connect message, sent once the socket is open
    Reply<ConnectResult> connectReply_;
    int nextId_ = 1;
    std::map<int, OnReply> pending_;

    std::optional<RealtimeRoom> room_;
    int actor_ = 0;
    std::string lastRoomName_;  // kept across a drop, for the rejoin
    std::string url_, appId_, version_, token_;  // of the current session, for a redirect
    std::string roomUrl_;       // the node of lastRoomName_
    bool hopping_ = false;      // the socket closes for a redirect, not a lost connection
    std::int64_t lastSeq_ = 0;
    int lastTurn_ = 0;  // the last turn heard beginning in lastRoomName_, for the rejoin
};

// The protocol's room object, parsed; throws nlohmann::json::exception when it is not one.
RealtimeRoom ParseRealtimeRoom(const nlohmann::json& room);

}  // namespace vantor
