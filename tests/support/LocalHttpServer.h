#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 (a free port) for tests of HTTP clients. It answers
// GET requests from a fixed table of replies, 404 for anything else, one thread per
// connection, and can misbehave on purpose: stall before the body, announce a length it
// never sends, or keep the connection open after the body. Everything stops, and every
// stalled reply is released, when it is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantor::test {

class LocalHttpServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        std::vector<std::pair<std::string, std::string>> headers;  // besides Content-Length
        bool sendContentLength = true;
        std::optional<std::size_t> announcedLength;  // a Content-Length other than the body's
        std::chrono::milliseconds stallBeforeBody{0};
        bool holdOpenAfterBody = false;  // until the server stops
    };

    explicit LocalHttpServer(std::map<std::string, Reply> routes) : routes_(std::move(routes)) {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("test HTTP server could not listen");
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { AcceptLoop(); });
    }

    ~LocalHttpServer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        released_.notify_all();
        acceptor_.join();
        for (auto& connection : connections_) connection.join();
        ::close(listener_);
    }

    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

private:
    bool Stopping() {
        std::lock_guard lock(mutex_);
        return stopping_;
    }

    void AcceptLoop() {
        while (!Stopping()) {
            pollfd ready{listener_, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0) continue;
            const int fd = ::accept(listener_, nullptr, nullptr);
            if (fd < 0) continue;
            // Bounded, so a client that neither reads nor closes cannot hang the server's end.
            timeval limit{5, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            connections_.emplace_back([this, fd] {
                Serve(fd);
                ::close(fd);
            });
        }
    }

    // Waits until `d` has passed or the server stops; false when it stopped.
    bool WaitFor(std::chrono::milliseconds d) {
        std::unique_lock lock(mutex_);
        return !released_.wait_for(lock, d, [this] { return stopping_; });
    }

    static bool SendAll(int fd, const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    }

    void Serve(int fd) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, static_cast<std::size_t>(n));
        }
        // "GET /path HTTP/1.1"
        const std::size_t pathStart = request.find(' ') + 1;
        const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
        const auto route = routes_.find(path);
        const Reply reply = route != routes_.end() ? route->second : Reply{404, "no such page", {}, true, {}, {}, false};

        std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " Test\r\nConnection: close\r\n";
        for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
        if (reply.sendContentLength)
            head += "Content-Length: " + std::to_string(reply.announcedLength.value_or(reply.body.size())) + "\r\n";
        head += "\r\n";
        if (!SendAll(fd, head)) return;
        if (reply.stallBeforeBody.count() > 0 && !WaitFor(reply.stallBeforeBody)) return;
        if (!SendAll(fd, reply.body)) return;
        if (reply.holdOpenAfterBody) WaitFor(std::chrono::hours(1));
    }

    const std::map<std::string, Reply> routes_;
    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool stopping_ = false;
    std::vector<std::thread> connections_;  // touched by the acceptor, then by the destructor after it ends
    std::thread acceptor_;
};

}  // namespace vantor::test
