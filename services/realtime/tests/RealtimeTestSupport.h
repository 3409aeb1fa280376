#pragma once
// A room server on 127.0.0.1 port 0 in this process, and a blocking WebSocket client that
// speaks its protocol, for tests that drive the server as the game would.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include "realtime/Server.h"

namespace vantor::realtime::testing {

using Json = nlohmann::json;

inline const std::string kSecret = "a-test-secret-that-is-long-enough-for-hs256";
inline const std::string kApp = "vantor";

std::string TokenFor(const std::string& account, std::int64_t expiresIn = 3600, const std::string& app = kApp,
                     const std::string& secret = kSecret);

struct TestServer {
    explicit TestServer(RealtimeConfig config = Defaults());
    static RealtimeConfig Defaults();
    std::unique_ptr<RealtimeServer> server;
    std::uint16_t port = 0;
};

// A throwaway redis-server on a free loopback port, nothing written to disk; killed at the end.
class RedisProcess {
public:
    // The redis-server found on PATH (or in /usr/bin), empty when there is none.
    static std::string Executable();
    RedisProcess();  // throws when it does not answer PING in time
    ~RedisProcess();
    RedisProcess(const RedisProcess&) = delete;
    RedisProcess& operator=(const RedisProcess&) = delete;
    std::string Uri() const { return "redis://127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    // One command over a fresh connection; the reply as text ("" for nil), integers in decimal,
    // arrays as their elements joined by '\n'.
    std::string Command(const std::vector<std::string>& words) const;
    void Kill();
    // Kill, then a fresh empty one on the same port, as a Redis that restarted.
    void Restart();

private:
    void Launch();
    int pid_ = -1;
    std::uint16_t port_ = 0;
    std::string dir_;
};

class WsClient {
public:
    explicit WsClient(std::uint16_t port);
    ~WsClient();

    void SendText(const std::string& text);
    void SendBinary(const std::string& bytes);
    void SendJson(const Json& message) { SendText(message.dump()); }
    // The next frame within the timeout; nullopt on timeout or when the server closed.
    std::optional<Json> Next(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Skips frames until one matches (reply name or event name); nullopt if none came.
    std::optional<Json> Await(const std::string& name, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // Sends op with a fresh id and waits for its reply.
    Json Call(Json message);
    // True when the server closed the connection within the timeout.
    bool ClosedWithin(std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));
    // The server ended with a WebSocket close frame (not a reset).
    bool GotCloseFrame() const { return closeFrame_; }
    // connect with a token for account; returns the reply.
    Json Connect(const std::string& account, const std::string& version = "1.4");
    // Cuts the TCP connection without a close handshake, as a lost network does.
    void Drop();

private:
    boost::asio::io_context ioc_;
    boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
    bool closed_ = false;
    bool serverClosed_ = false;
    bool closeFrame_ = false;  // closed by the server, not given up on by a timeout
    int nextId_ = 1;
};

}  // namespace vantor::realtime::testing
