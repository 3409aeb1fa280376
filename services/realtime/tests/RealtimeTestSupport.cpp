#include "RealtimeTestSupport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <boost/asio/connect.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <gtest/gtest.h>

#include "common/RealtimeToken.h"

namespace vantor::realtime::testing {

namespace net = boost::asio;
namespace beast = boost::beast;

std::string TokenFor(const std::string& account, std::int64_t expiresIn, const std::string& app, const std::string& secret) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return common::SignRealtimeToken({account, app, now, now + expiresIn}, secret);
}

RealtimeConfig TestServer::Defaults() {
    RealtimeConfig config;
    config.listenPort = 0;
    config.assetsDir = VANTOR_ASSETS_DIR;
    config.threads = 2;
    config.idleTimeoutMs = 1000;
    config.rejoinGraceMs = 1500;
    config.messagesPerSecond = 200;
    config.messageBurst = 100;
    return config;
}

TestServer::TestServer(RealtimeConfig config) {
    auto started = RealtimeServer::Start(config, kSecret);
    if (!started) throw std::runtime_error(started.error().message);
    server = std::move(*started);
    port = server->Port();
}

WsClient::WsClient(std::uint16_t port) : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/");
    ws_.text(true);
}

WsClient::~WsClient() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WsClient::SendText(const std::string& text) {
    beast::error_code ec;
    ws_.write(net::buffer(text), ec);
}

void WsClient::SendBinary(const std::string& bytes) {
    beast::error_code ec;
    ws_.binary(true);
    ws_.write(net::buffer(bytes), ec);
    ws_.text(true);
}

std::optional<Json> WsClient::Next(std::chrono::milliseconds timeout) {
    if (closed_) return std::nullopt;
    beast::flat_buffer buffer;
    std::optional<Json> result;
    bool done = false;
    ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        if (ec) closed_ = serverClosed_ = true;
        if (ec == beast::websocket::error::closed) closeFrame_ = true;
        else result = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    });
    ioc_.restart();
    ioc_.run_for(timeout);
    if (!done) {
        // A read cannot be abandoned halfway on a WebSocket stream: close rather than desync.
        serverClosed_ = false;
        beast::get_lowest_layer(ws_).cancel();
        ioc_.restart();
        ioc_.run();
        serverClosed_ = false;
        closed_ = true;
        return std::nullopt;
    }
    return result;
}

std::optional<Json> WsClient::Await(const std::string& name, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto frame = Next(left);
        if (!frame) return std::nullopt;
        if (frame->value("reply", "") == name || frame->value("ev", "") == name) return frame;
    }
    return std::nullopt;
}

Json WsClient::Call(Json message) {
    int id = nextId_++;
    message["id"] = id;
    SendJson(message);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        auto frame = Next(std::chrono::milliseconds(3000));
        if (!frame) return Json{{"closed", true}};
        if (frame->contains("reply") && (*frame)["id"] == id) return *frame;
    }
    return Json{{"timeout", true}};
}

bool WsClient::ClosedWithin(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        Next(left);
    }
    return serverClosed_;
}

Json WsClient::Connect(const std::string& account, const std::string& version) {
    return Call({{"op", "connect"}, {"v", 1}, {"appId", kApp}, {"version", version}, {"token", TokenFor(account)}});
}

void WsClient::Drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    closed_ = true;
}

}  // namespace vantor::realtime::testing
