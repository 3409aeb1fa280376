// vantor-ws-echo: the yardstick of the relay benchmark. A plain WebSocket server on one
// thread that sends every text frame back to its sender; no parsing, no rooms. Prints
// "listening on HOST:PORT" first, as vantor-realtime does, and runs until killed.
#include <CLI/CLI.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <memory>

#include "Connections.h"

namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using vantor::load::ErrorCode;
using vantor::load::tcp;

class EchoSession : public std::enable_shared_from_this<EchoSession> {
public:
    explicit EchoSession(tcp::socket socket) : ws_(std::move(socket)) {}
    void Start() {
        ErrorCode ignored;
        ws_.next_layer().set_option(tcp::no_delay(true), ignored);
        // The same frame limit as the room server, so both read frames the same way.
        ws_.read_message_max(4096);
        ws_.async_accept([self = shared_from_this()](ErrorCode ec) {
            if (!ec) self->Read();
        });
    }

private:
    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](ErrorCode ec, std::size_t) {
            if (ec) return;
            self->ws_.text(self->ws_.got_text());
            self->ws_.async_write(self->buffer_.data(), [self](ErrorCode writeError, std::size_t) {
                if (writeError) return;
                self->buffer_.consume(self->buffer_.size());
                self->Read();
            });
        });
    }
    websocket::stream<tcp::socket> ws_;
    boost::beast::flat_buffer buffer_;
};

void Accept(tcp::acceptor& acceptor) {
    acceptor.async_accept([&acceptor](ErrorCode ec, tcp::socket socket) {
        if (!ec) std::make_shared<EchoSession>(std::move(socket))->Start();
        Accept(acceptor);
    });
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vantor-ws-echo: one-thread WebSocket echo server, the yardstick of vantor-load relay"};
    std::string listen = "127.0.0.1:0";
    app.add_option("--listen", listen, "address and port; port 0 picks a free one")->capture_default_str();
    CLI11_PARSE(app, argc, argv);
    try {
        net::io_context ioc(1);
        tcp::acceptor acceptor(ioc);
        auto endpoint = vantor::load::ParseEndpoint(listen);
        acceptor.open(endpoint.protocol());
        acceptor.set_option(net::socket_base::reuse_address(true));
        acceptor.bind(endpoint);
        acceptor.listen(net::socket_base::max_listen_connections);
        auto bound = acceptor.local_endpoint();
        std::printf("listening on %s:%u\n", bound.address().to_string().c_str(), bound.port());
        std::fflush(stdout);
        Accept(acceptor);
        ioc.run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantor-ws-echo: %s\n", e.what());
        return 1;
    }
}
