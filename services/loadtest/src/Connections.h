#pragma once
// One client connection each, driven from one io_context thread: HTTP/1.1 keep-alive and
// RESP, one request in flight at a time (no pipelining), so each connection is a user
// waiting for its answer before asking again.
#include <functional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <optional>

#include "common/Resp.h"

namespace vantor::load {

using common::ParseRespReply;
using common::RespCommand;
using common::RespReply;

using tcp = boost::asio::ip::tcp;
using ErrorCode = boost::system::error_code;

// "HOST:PORT" resolved numerically (loopback benchmarks need no DNS).
tcp::endpoint ParseEndpoint(const std::string& text);

struct HttpReply {
    ErrorCode error;
    int status = 0;
    std::string body;
};

class HttpConnection {
public:
    HttpConnection(boost::asio::io_context& ioc, tcp::endpoint endpoint);
    void Connect(std::function<void(ErrorCode)> done);
    // request is a whole HTTP/1.1 request as built by Get/Post.
    void Send(std::string request, std::function<void(HttpReply&)> done);
    void Close();

    std::string Get(std::string_view path, std::string_view ticket) const;
    std::string Post(std::string_view path, std::string_view ticket, std::string_view body) const;

private:
    tcp::endpoint endpoint_;
    std::string host_;
    tcp::socket socket_;
    boost::beast::flat_buffer buffer_;
    std::optional<boost::beast::http::response_parser<boost::beast::http::string_body>> parser_;
    std::string request_;
    HttpReply reply_;
};

class RespConnection {
public:
    RespConnection(boost::asio::io_context& ioc, tcp::endpoint endpoint);
    void Connect(std::function<void(ErrorCode)> done);
    // The reply (and the text it points at) is valid during the call only. A reply that is
    // not RESP arrives as an error.
    void Send(std::string command, std::function<void(ErrorCode, const RespReply&)> done);
    void Close();

private:
    void ReadReply(std::function<void(ErrorCode, const RespReply&)> done);

    tcp::endpoint endpoint_;
    tcp::socket socket_;
    std::string command_;
    std::string in_;
    std::vector<char> chunk_;
};

}  // namespace vantor::load
