#pragma once
// HTTP/1.1 on Beast: accepts connections, reads one request at a time per connection within
// the size limits, hands it to the router and writes the reply, keeping the connection when
// the client asks. Logs one key=value line and counts metrics per request.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "backend/Result.h"
#include "backend/Router.h"

namespace vantor::backend {

class Metrics;

constexpr std::size_t kMaxBodyBytes = 64 * 1024;
constexpr std::size_t kMaxHeaderBytes = 16 * 1024;

// Shared by the server and its connections, which may outlive it by a little at shutdown.
struct HttpShared {
    const Router* router = nullptr;
    Metrics* metrics = nullptr;
    std::atomic<int> inFlight{0};
};

class HttpServer {
public:
    HttpServer(boost::asio::io_context& ioc, const Router& router, Metrics& metrics);
    ~HttpServer();
    // Binds and starts accepting; yields the bound endpoint (the chosen port for port 0).
    Result<boost::asio::ip::tcp::endpoint> Listen(const std::string& host, std::uint16_t port);
    void StopAccepting();
    // Requests read but not yet fully answered.
    int InFlight() const { return shared_->inFlight.load(); }

private:
    void Accept();

    boost::asio::io_context& ioc_;
    std::shared_ptr<HttpShared> shared_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer acceptRetry_;
};

}  // namespace vantor::backend
