/*
 * Keeps one Redis connection alive and matches its replies to commands purely by order. Command
 * encodes on the caller's thread and posts to the Redis thread, where Send queues the bytes and
 * the callback, Write drains them and Read hands each reply to the oldest waiting callback. Errors
 * in resolving, connecting, writing, reading or waiting all end in Failed, which answers
 * everything in flight with null and schedules another Open. The queues are touched by handlers on
 * that one thread and so have no lock; only the up flag is read from other threads.
 */
#include "realtime/Redis.h"

#include <charconv>
#include <chrono>
#include <deque>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <spdlog/spdlog.h>

namespace vantor::realtime {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {
constexpr auto kReconnectPause = std::chrono::milliseconds(500);
// Redis answers in well under a millisecond; a reply this late means it is stuck or gone.
constexpr auto kReplyDeadline = std::chrono::seconds(2);
constexpr auto kWatchEvery = std::chrono::milliseconds(250);
constexpr std::size_t kReadChunk = 64 * 1024;
}  // namespace

common::Result<RedisAddress> ParseRedisUri(const std::string& uri) {
    const std::string scheme = "redis://";
    auto bad = [&uri](const char* why) {
        return common::Error{common::ErrorKind::Invalid, "bad Redis URI \"" + uri + "\": " + why};
    };
    if (uri.rfind(scheme, 0) != 0) return bad("it must start with redis://");
    std::string rest = uri.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.find_first_of("/@") != std::string::npos) return bad("no user, password or database number");
    RedisAddress address;
    auto colon = rest.rfind(':');
    std::string host = colon == std::string::npos ? rest : rest.substr(0, colon);
    if (colon != std::string::npos) {
        std::string port = rest.substr(colon + 1);
        unsigned value = 0;
        auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        // from_chars stops at the first character that is no digit, so end must be the end of the
        // text: 63x is refused there, and 70000 by the range.
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535)
            return bad("port 1..65535");
        address.port = static_cast<std::uint16_t>(value);
    }
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host.empty()) return bad("no host");
    address.host = host;
    return address;
}

// Each pending operation holds a shared pointer to the connection, so its buffers and socket
// outlive the handlers that use them.
struct RedisClient::Connection : std::enable_shared_from_this<RedisClient::Connection> {
    Connection(net::io_context& c, RedisAddress a, std::atomic<bool>& u)
        : ioc(c), address(std::move(a)), up(u), socket(c), resolver(c), retry(c), watch(c) {}

    struct Waiting {
        RedisClient::Done done;
        Clock::time_point sent;
    };

    net::io_context& ioc;
    const RedisAddress address;
    std::atomic<bool>& up;
    tcp::socket socket;
    tcp::resolver resolver;
    net::steady_timer retry, watch;
    std::deque<Waiting> waiting;
    // New bytes gather in out while writing is on its way to the socket; async_write needs its
    // buffer untouched until its handler runs. A partly received reply stays in.
    std::string out, writing, in;
    bool stopped = false, announcedDown = false;

    void Open() {
        if (stopped) return;
        resolver.async_resolve(address.host, std::to_string(address.port),
                               [self = shared_from_this()](boost::system::error_code ec, tcp::resolver::results_type found) {
                                   if (ec) return self->Failed("resolve", ec);
                                   net::async_connect(self->socket, found,
                                                      [self](boost::system::error_code e, const tcp::endpoint&) {
                                                          if (e) return self->Failed("connect", e);
                                                          self->Connected();
                                                      });
                               });
    }

    void Connected() {
        boost::system::error_code ignored;
        socket.set_option(tcp::no_delay(true), ignored);
        socket.set_option(net::socket_base::keep_alive(true), ignored);
        up = true;
        announcedDown = false;
        spdlog::info("redis connected host={} port={}", address.host, address.port);
        Read();
        Watch();
    }

    void Send(std::string bytes, RedisClient::Done done) {
        // Failing at once, rather than queueing for the next connection, lets the caller carry on
        // locally without waiting.
        if (!up) {
            if (done) done(nullptr);
            return;
        }
        out += bytes;
        // Queued even when there is no callback, because Redis still replies and that reply must
        // use up its own place in the order.
        waiting.push_back(Waiting{std::move(done), Clock::now()});
        if (writing.empty()) Write();
    }

    void Write() {
        if (out.empty() || !up) return;
        // writing is empty at this point, so the swap also empties out. Commands that arrive
        // during the write go out together in the next one.
        writing.swap(out);
        net::async_write(socket, net::buffer(writing), [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
            self->writing.clear();
            if (ec) return self->Failed("write", ec);
            self->Write();
        });
    }

    void Read() {
        auto buffer = std::make_shared<std::string>(kReadChunk, '\0');
        socket.async_read_some(net::buffer(*buffer), [self = shared_from_this(), buffer](boost::system::error_code ec,
                                                                                          std::size_t n) {
            if (ec) return self->Failed("read", ec);
            self->in.append(buffer->data(), n);
            std::size_t offset = 0;
            while (true) {
                common::RespReply reply;
                // Zero means the reply is still incomplete and the loop waits for more bytes; a
                // negative value means the stream cannot be parsed.
                std::ptrdiff_t used = common::ParseRespReply(std::string_view(self->in).substr(offset), reply);
                if (used == 0) break;
                // A reply nobody waits for means replies and commands are out of step, and later
                // ones would reach the wrong callbacks, so the connection is dropped.
                if (used < 0 || self->waiting.empty()) return self->Failed("read", net::error::invalid_argument);
                offset += static_cast<std::size_t>(used);
                auto done = std::move(self->waiting.front().done);
                self->waiting.pop_front();
                if (done) done(&reply);
            }
            // Erased only after the callbacks, since their replies point into this buffer; one
            // erase also serves all replies of the batch.
            self->in.erase(0, offset);
            self->Read();
        });
    }

    void Watch() {
        watch.expires_after(kWatchEvery);
        watch.async_wait([self = shared_from_this()](boost::system::error_code ec) {
            if (ec || !self->up) return;
            // Replies come in order, so the front entry is the oldest and checking it is enough.
            // With a check each 250 ms a stuck reply is noticed after roughly 2 to 2.25 seconds.
            if (!self->waiting.empty() && Clock::now() - self->waiting.front().sent > kReplyDeadline)
                return self->Failed("reply", net::error::timed_out);
            self->Watch();
        });
    }

    // Any failure: every command in flight fails, the socket goes, and a new one is tried.
    void Failed(const char* what, boost::system::error_code ec) {
        // Cleared before the callbacks run, so one that asks Up() while being failed sees the
        // connection down and takes the local path.
        bool was = up.exchange(false);
        boost::system::error_code ignored;
        socket.close(ignored);
        watch.cancel();
        out.clear();
        in.clear();
        auto failed = std::move(waiting);
        waiting.clear();
        for (auto& w : failed)
            if (w.done) w.done(nullptr);
        if (stopped) return;
        // Logged when a working connection is lost or on the first failed attempt; the retries
        // that follow stay quiet until Connected resets announcedDown.
        if (was || !announcedDown) {
            spdlog::warn("redis unreachable step={} error=\"{}\" host={} port={}; matchmaking stays on this node until it is back",
                         what, ec.message(), address.host, address.port);
            announcedDown = true;
        }
        socket = tcp::socket(ioc);
        retry.expires_after(kReconnectPause);
        retry.async_wait([self = shared_from_this()](boost::system::error_code e) {
            if (!e) self->Open();
        });
    }

    void Stop() {
        // Set before the socket closes: the aborted operations end in Failed, which would
        // otherwise start another retry.
        stopped = true;
        up = false;
        boost::system::error_code ignored;
        socket.close(ignored);
        resolver.cancel();
        retry.cancel();
        watch.cancel();
    }
};

RedisClient::RedisClient(RedisAddress address)
    : connection_(std::make_shared<Connection>(ioc_, std::move(address), up_)) {
    net::post(ioc_, [c = connection_] { c->Open(); });
    thread_ = std::thread([this] {
        // Keeps run() from returning whenever no operation is pending; the destructor ends it with
        // ioc_.stop().
        auto guard = net::make_work_guard(ioc_);
        ioc_.run();
    });
}

RedisClient::~RedisClient() {
    net::post(ioc_, [c = connection_, this] {
        c->Stop();
        ioc_.stop();
    });
    if (thread_.joinable()) thread_.join();
    // What is still queued (callbacks holding the directory) goes now, on this thread.
    connection_.reset();
}

void RedisClient::Command(std::vector<std::string> words, Done done) {
    std::vector<std::string_view> views(words.begin(), words.end());
    // Encoded before posting because the views point into words, which is gone once this call
    // returns; only the owned bytes cross to the Redis thread.
    std::string bytes = common::RespCommand(views);
    net::post(ioc_, [c = connection_, bytes = std::move(bytes), done = std::move(done)]() mutable {
        c->Send(std::move(bytes), std::move(done));
    });
}

}  // namespace vantor::realtime
