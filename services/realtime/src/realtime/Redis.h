#pragma once
// A small Redis client for the shared room directory: one connection on a thread of its own,
// commands pipelined in order. Nothing here ever blocks the caller: Command queues and
// returns, and its callback runs later on the Redis thread.
//
// When the connection is down (not yet up, lost, or a reply overdue) commands fail at once
// with no reply, and the client keeps trying to reconnect; callers then do their work
// locally. The callback's reply points into the read buffer: use it before returning.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>

#include "common/Resp.h"
#include "common/Result.h"

namespace vantor::realtime {

struct RedisAddress {
    std::string host;
    std::uint16_t port = 6379;
};
// "redis://HOST[:PORT][/]"; no password or database number (a loopback or private Redis).
common::Result<RedisAddress> ParseRedisUri(const std::string& uri);

class RedisClient {
public:
    // null: no reply (down, lost, or overdue).
    using Done = std::function<void(const common::RespReply*)>;

    explicit RedisClient(RedisAddress address);
    ~RedisClient();
    RedisClient(const RedisClient&) = delete;
    RedisClient& operator=(const RedisClient&) = delete;

    void Command(std::vector<std::string> words, Done done = {});
    bool Up() const { return up_.load(); }
    // The Redis thread's context, for the caller's own timers that issue commands.
    boost::asio::io_context& context() { return ioc_; }

private:
    struct Connection;
    boost::asio::io_context ioc_;
    std::shared_ptr<Connection> connection_;
    std::atomic<bool> up_{false};
    std::thread thread_;
};

}  // namespace vantor::realtime
