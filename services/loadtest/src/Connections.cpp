/*
 * Sends one request at a time over an HTTP or a RESP connection and hands the answer to a
 * callback. Requests, buffers and replies live in the connection object, because the asynchronous
 * operations refer to them after the call returns. So the object must outlive its pending
 * operations, and the next Send has to wait for the previous callback.
 */
#include "Connections.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>

#include <stdexcept>

namespace vantor::load {

namespace net = boost::asio;
namespace http = boost::beast::http;

// Brackets around an IPv6 address are dropped: "[::1]:6379" gives ::1 and 6379. A host name makes
// make_address throw, and a port that does not start with a number makes stoul throw.
tcp::endpoint ParseEndpoint(const std::string& text) {
    auto colon = text.rfind(':');
    if (colon == std::string::npos) throw std::invalid_argument("want HOST:PORT, got \"" + text + "\"");
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return {net::ip::make_address(host), static_cast<unsigned short>(std::stoul(text.substr(colon + 1)))};
}

namespace {
// Small requests would otherwise wait for earlier data to be acknowledged, which would show up as
// latency. Failure is ignored, as the connection still works.
void NoDelay(tcp::socket& socket) {
    ErrorCode ignored;
    socket.set_option(tcp::no_delay(true), ignored);
}
}  // namespace

HttpConnection::HttpConnection(net::io_context& ioc, tcp::endpoint endpoint)
    : endpoint_(endpoint), host_(endpoint.address().to_string() + ":" + std::to_string(endpoint.port())), socket_(ioc) {}

void HttpConnection::Connect(std::function<void(ErrorCode)> done) {
    socket_.async_connect(endpoint_, [this, done = std::move(done)](ErrorCode ec) {
        if (!ec) NoDelay(socket_);
        done(ec);
    });
}

// HTTP/1.1 connections persist by default, so no Connection header is needed. An empty ticket
// leaves out the Authorization header.
std::string HttpConnection::Get(std::string_view path, std::string_view ticket) const {
    std::string out;
    out.reserve(160 + path.size());
    out.append("GET ").append(path).append(" HTTP/1.1\r\nHost: ").append(host_).append("\r\n");
    if (!ticket.empty()) out.append("Authorization: Bearer ").append(ticket).append("\r\n");
    out.append("\r\n");
    return out;
}

std::string HttpConnection::Post(std::string_view path, std::string_view ticket, std::string_view body) const {
    std::string out;
    out.reserve(200 + path.size() + body.size());
    out.append("POST ").append(path).append(" HTTP/1.1\r\nHost: ").append(host_).append("\r\n");
    if (!ticket.empty()) out.append("Authorization: Bearer ").append(ticket).append("\r\n");
    out.append("Content-Type: application/json\r\nContent-Length: ").append(std::to_string(body.size())).append("\r\n\r\n");
    out.append(body);
    return out;
}

void HttpConnection::Send(std::string request, std::function<void(HttpReply&)> done) {
    // async_write does not copy the bytes, so the member keeps them alive until the write ends.
    request_ = std::move(request);
    net::async_write(socket_, net::buffer(request_), [this, done = std::move(done)](ErrorCode ec, std::size_t) mutable {
        if (ec) {
            reply_ = HttpReply{ec, 0, {}};
            return done(reply_);
        }
        // A parser reads a single message, so each reply gets a new one, while buffer_ stays
        // because it may hold bytes read beyond the last reply.
        parser_.emplace();
        // A body over 16 MiB ends as a read error.
        parser_->body_limit(16 * 1024 * 1024);
        http::async_read(socket_, buffer_, *parser_, [this, done = std::move(done)](ErrorCode readError, std::size_t) {
            reply_ = HttpReply{};
            reply_.error = readError;
            if (!readError) {
                auto& response = parser_->get();
                reply_.status = static_cast<int>(response.result_int());
                reply_.body = std::move(response.body());
                // The server said it would close: the next request would fail, so treat it as one.
                if (!response.keep_alive()) reply_.error = net::error::eof;
            }
            done(reply_);
        });
    });
}

void HttpConnection::Close() {
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

RespConnection::RespConnection(net::io_context& ioc, tcp::endpoint endpoint)
    : endpoint_(endpoint), socket_(ioc), chunk_(16 * 1024) {}

void RespConnection::Connect(std::function<void(ErrorCode)> done) {
    socket_.async_connect(endpoint_, [this, done = std::move(done)](ErrorCode ec) {
        if (!ec) NoDelay(socket_);
        done(ec);
    });
}

void RespConnection::Send(std::string command, std::function<void(ErrorCode, const RespReply&)> done) {
    command_ = std::move(command);
    net::async_write(socket_, net::buffer(command_), [this, done = std::move(done)](ErrorCode ec, std::size_t) mutable {
        if (ec) return done(ec, RespReply{});
        ReadReply(std::move(done));
    });
}

void RespConnection::ReadReply(std::function<void(ErrorCode, const RespReply&)> done) {
    RespReply reply;
    // Parsing comes before reading, since in_ may already hold the reply. When it is incomplete,
    // the read handler appends its chunk and comes back here.
    std::ptrdiff_t used = ParseRespReply(in_, reply);
    if (used < 0) return done(net::error::invalid_argument, RespReply{});
    if (used > 0) {
        done(ErrorCode{}, reply);
        // The reply's texts point into in_, so the bytes go after the callback has returned. The
        // callback must therefore not destroy this connection.
        in_.erase(0, static_cast<std::size_t>(used));
        return;
    }
    socket_.async_read_some(net::buffer(chunk_), [this, done = std::move(done)](ErrorCode ec, std::size_t n) mutable {
        if (ec) return done(ec, RespReply{});
        in_.append(chunk_.data(), n);
        ReadReply(std::move(done));
    });
}

void RespConnection::Close() {
    ErrorCode ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
}

}  // namespace vantor::load
