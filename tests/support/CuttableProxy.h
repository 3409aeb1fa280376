#pragma once
// A TCP forwarder on 127.0.0.1 (a port of its own) in front of a loopback server, for tests
// of connections that drop: it can cut every connection it carries at once, and refuse new
// ones for a while (each is accepted and closed at once, as a dead network path looks to a
// client) before it carries them again. One thread of its own, plain sockets and poll(2).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vantor::test {

class CuttableProxy {
public:
    explicit CuttableProxy(int targetPort) : targetPort_(targetPort) {
        listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listen_ < 0) throw std::runtime_error("socket");
        const int one = 1;
        setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in at = Loopback(0);
        if (bind(listen_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || listen(listen_, 64) != 0)
            throw std::runtime_error("bind/listen");
        socklen_t size = sizeof at;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
        thread_ = std::thread([this] { Run(); });
    }
    ~CuttableProxy() {
        stop_ = true;
        Wake();
        thread_.join();
        for (const Pair& p : pairs_) {
            close(p.client);
            close(p.server);
        }
        close(listen_);
        close(wake_[0]);
        close(wake_[1]);
    }
    CuttableProxy(const CuttableProxy&) = delete;
    CuttableProxy& operator=(const CuttableProxy&) = delete;

    int port() const { return port_; }

    // Drops every connection carried now (a reset on both sides); returns how many there were
    // once the proxy's thread has done it.
    int CutAll() {
        std::unique_lock lock(mutex_);
        const int asked = ++cutsAsked_;
        Wake();
        done_.wait_for(lock, std::chrono::seconds(5), [&] { return cutsDone_ >= asked; });
        return lastCut_;
    }
    // New connections are closed as soon as they are accepted until `refuse` is false again.
    void Refuse(bool refuse) { refusing_ = refuse; }

    int carried() const { return carried_; }  // connections forwarded, ever
    int refused() const { return refused_; }  // connections closed on arrival, ever

private:
    struct Pair {
        int client, server;
    };

    static sockaddr_in Loopback(int port) {
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(static_cast<std::uint16_t>(port));
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return at;
    }

    void Wake() {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = write(wake_[1], &byte, 1);
    }

    // A reset rather than an orderly close: the far ends see the connection die.
    static void Reset(int fd) {
        const linger hard{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        close(fd);
    }

    void Accept() {
        const int client = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        if (refusing_) {
            ++refused_;
            Reset(client);
            return;
        }
        const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in to = Loopback(targetPort_);
        if (server < 0 || connect(server, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            if (server >= 0) close(server);
            Reset(client);
            return;
        }
        const int one = 1;
        setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        pairs_.push_back({client, server});
        ++carried_;
    }

    // Moves what is waiting on `from` to `to`; false when either side is done.
    static bool Forward(int from, int to) {
        char buffer[16384];
        const ssize_t n = read(from, buffer, sizeof buffer);
        if (n <= 0) return false;
        for (ssize_t sent = 0; sent < n;) {
            const ssize_t w = send(to, buffer + sent, static_cast<std::size_t>(n - sent), MSG_NOSIGNAL);
            if (w <= 0) return false;
            sent += w;
        }
        return true;
    }

    void Run() {
        while (!stop_) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (const Pair& p : pairs_) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
            if (poll(fds.data(), fds.size(), 200) < 0) continue;
            if (fds[0].revents) {
                char drain[64];
                while (read(wake_[0], drain, sizeof drain) > 0) {
                }
            }
            {
                std::lock_guard lock(mutex_);
                if (cutsDone_ < cutsAsked_) {
                    for (const Pair& p : pairs_) {
                        Reset(p.client);
                        Reset(p.server);
                    }
                    lastCut_ = static_cast<int>(pairs_.size());
                    pairs_.clear();
                    cutsDone_ = cutsAsked_;
                    done_.notify_all();
                    continue;  // the poll set named the closed sockets
                }
            }
            std::vector<Pair> kept;
            for (std::size_t i = 0; i < pairs_.size(); ++i) {
                const Pair& p = pairs_[i];
                const pollfd& c = fds[2 + 2 * i];
                const pollfd& s = fds[3 + 2 * i];
                bool open = true;
                if (c.revents) open = Forward(p.client, p.server);
                if (open && s.revents) open = Forward(p.server, p.client);
                if (open) {
                    kept.push_back(p);
                } else {
                    close(p.client);
                    close(p.server);
                }
            }
            pairs_ = std::move(kept);
            if (fds[1].revents & POLLIN) Accept();
        }
    }

    int targetPort_;
    int port_ = 0;
    int listen_ = -1;
    int wake_[2] = {-1, -1};
    std::vector<Pair> pairs_;  // the proxy thread's only
    std::atomic<bool> stop_{false}, refusing_{false};
    std::atomic<int> carried_{0}, refused_{0};
    std::mutex mutex_;
    std::condition_variable done_;
    int cutsAsked_ = 0, cutsDone_ = 0, lastCut_ = 0;
    std::thread thread_;
};

}  // namespace vantor::test
