#pragma once
// The rooms of every world (appId + version), the players in them, the turn manager and the
// battle checks. The network hands each decoded message to Directory::Handle; everything a
// client is sent goes through its Peer, which queues it on the connection's own strand.
//
// Locks: the directory's mutex guards the worlds' room lists and the accounts; each room's
// mutex its own state; each client's mutex which room it is in. They are always taken in
// that order (directory, room, client), and no Peer call ever blocks.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <boost/asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "common/OnlineLevels.h"

namespace vantor::realtime {

using Json = nlohmann::json;

class Peer {
public:
    virtual ~Peer() = default;
    virtual void Send(std::string text) = 0;
    // Sends what is queued, then closes with a policy-violation status and this reason.
    virtual void Close(std::string reason) = 0;
};

struct Room;

struct Client {
    explicit Client(std::weak_ptr<Peer> p) : peer(std::move(p)) {}
    // Weak: the connection owns its client, and a room may keep a lost one for a while.
    std::weak_ptr<Peer> peer;
    void Send(std::string text) const {
        if (auto p = peer.lock()) p->Send(std::move(text));
    }
    void Close(std::string reason) const {
        if (auto p = peer.lock()) p->Close(std::move(reason));
    }
    // Set once by connect, then read-only.
    std::string account, world;

    std::mutex mutex;
    std::shared_ptr<Room> room;
    int actor = 0;
};

struct Limits {
    std::chrono::milliseconds rejoinGrace{10000};
};

class RedisClient;

// Several nodes on one Redis: where this node's rooms are announced and joiners of other
// nodes' rooms are sent. The Redis client must outlive the directory.
struct SharedDirectory {
    RedisClient* redis = nullptr;
    std::string nodeUrl;  // ws://HOST:PORT, this node as the others reach it
    std::chrono::milliseconds ttl{10000};
    std::chrono::milliseconds seatHold{5000};  // a redirected joiner's seat waits this long
};

struct RoomStats {
    std::atomic<std::uint64_t> roomsCreated{0}, movesRelayed{0}, eventsRelayed{0}, refused{0}, verdicts{0}, rejoins{0},
        redirects{0};
};

class Directory {
public:
    Directory(boost::asio::io_context& ioc, common::OnlineLevels levels, Limits limits,
              std::optional<SharedDirectory> shared = std::nullopt);
    ~Directory();

    // After the token checked out: registers the account (closing an older connection of
    // it), sends the connect reply and any verdict the account missed.
    void Connect(const std::shared_ptr<Client>& client, const Json& id);
    // One decoded message; false when it is malformed (the caller closes the connection).
    bool Handle(const std::shared_ptr<Client>& client, const Json& message);
    // The connection is gone.
    void Disconnected(const std::shared_ptr<Client>& client);
    // The node is going away: its rooms leave the shared directory now (joiners of other nodes
    // are no longer sent here), and nothing is announced after. Without a directory, nothing.
    void Withdraw();

    std::size_t RoomCount() const;
    const RoomStats& stats() const { return stats_; }

private:
    struct Impl;
    std::shared_ptr<Impl> impl_;
    RoomStats stats_;
};

}  // namespace vantor::realtime
