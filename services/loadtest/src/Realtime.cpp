/*
 * Runs two WebSocket loads against a server: many idle connections held open, or pairs of clients
 * that pass timestamped frames in turn. Every client belongs to one single-threaded io_context of
 * a Pool, so its handlers need no locks. The calling thread posts the starting work, sleeps or
 * polls atomic counters, then stops the pool. Data that is not atomic, such as the tallies, is
 * read after that stop has joined the threads.
 */
#include "Realtime.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <nlohmann/json.hpp>

#include <netinet/in.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>

#include "Connections.h"
#include "common/RealtimeToken.h"

namespace vantor::load {
namespace {

namespace net = boost::asio;
namespace websocket = boost::beast::websocket;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

// Sender and receiver are in this process, so their steady clock readings can be subtracted, and
// changes to the wall clock do not disturb them.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Trims white space as LoadTokenSecret does. A trailing newline left in would give another HMAC
// key, and the signatures would not match.
std::string ReadSecret(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the token secret " + file);
    std::string secret((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back()))) secret.pop_back();
    return secret;
}

// Process id and clock digits keep the account and room names of separate runs apart.
std::string DefaultPrefix() {
    return "rt" + std::to_string(getpid()) + "x" + std::to_string(NowNs() % 1000000000);
}

// Signs the tokens of one run; every account gets its own.
class Tokens {
public:
    // The secret is read here, so an unreadable file throws before any connection is opened.
    explicit Tokens(const RealtimeOptions& options)
        : secret_(ReadSecret(options.secretFile)), appId_(options.appId),
          prefix_(options.accountPrefix.empty() ? DefaultPrefix() : options.accountPrefix) {}
    // Uses the system clock because the claims are Unix seconds, and makes the token last an hour.
    // It just reads members, so the pool's threads can share one object. Prefix "rt7x5" and
    // account "i0" give "rt7x5-i0".
    std::string For(const std::string& account) const {
        auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        return common::SignRealtimeToken({prefix_ + "-" + account, appId_, now, now + 3600}, secret_);
    }
    const std::string& Prefix() const { return prefix_; }

private:
    std::string secret_, appId_, prefix_;
};

// One WebSocket client on one io_context thread: a read always pending (pings are answered
// while reading), writes queued one at a time. Messages and the end reach the owner.
class WsClient {
public:
    // The view points into the read buffer and is valid during the call only.
    std::function<void(std::string_view)> onMessage;
    // Runs at most once per client; where names the failed step, such as "bind" or "read".
    std::function<void(const ErrorCode&, const char* where)> onEnd;

    WsClient(net::io_context& ioc, tcp::endpoint server, net::ip::address source) : ws_(ioc), server_(server), source_(source) {}

    // Goes through bind, connect and handshake, then starts reading and calls opened. A failure on
    // the way goes to onEnd instead, and a bind failure does so before Open returns. The handlers
    // hold a bare this, so the client must outlive them.
    void Open(std::function<void()> opened) {
        ErrorCode ec;
        auto& socket = ws_.next_layer();
        socket.open(server_.protocol(), ec);
        // Without this, bind() reserves a port per source address whatever the destination,
        // and the ephemeral range runs out long before the connections we want.
        if (!ec) socket.set_option(net::detail::socket_option::boolean<IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT>(true), ec);
        // Port 0 leaves the choice to the kernel. Each step runs only if the one before succeeded,
        // so ec keeps the first error.
        if (!ec) socket.bind(tcp::endpoint(source_, 0), ec);
        if (ec) return End(ec, "bind");
        socket.async_connect(server_, [this, opened = std::move(opened)](ErrorCode connectError) mutable {
            if (connectError) return End(connectError, "connect");
            ErrorCode ignored;
            ws_.next_layer().set_option(tcp::no_delay(true), ignored);
            ws_.async_handshake(server_.address().to_string() + ":" + std::to_string(server_.port()), "/",
                                [this, opened = std::move(opened)](ErrorCode handshakeError) {
                                    if (handshakeError) return End(handshakeError, "handshake");
                                    // The messages are JSON, sent as text frames.
                                    ws_.text(true);
                                    Read();
                                    opened();
                                });
        });
    }

    // The stream allows one write at a time, so the front of the queue is the text being written
    // and later ones wait. A queue of 1 means nothing was under way. Must be called on the
    // client's own thread. After a write error the front stays, so later texts are queued but not
    // sent.
    void Send(std::string text) {
        queue_.push_back(std::move(text));
        if (queue_.size() == 1) WriteNext();
    }

    bool Ended() const { return ended_; }

private:
    void Read() {
        ws_.async_read(in_, [this](ErrorCode ec, std::size_t) {
            if (ec) return End(ec, "read");
            auto data = in_.cdata();
            std::string_view text(static_cast<const char*>(data.data()), data.size());
            if (onMessage) onMessage(text);
            // Consumed after the callback, because text points into this buffer.
            in_.consume(in_.size());
            // A failed write may have ended the client while this read was pending.
            if (!ended_) Read();
        });
    }
    void WriteNext() {
        ws_.async_write(net::buffer(queue_.front()), [this](ErrorCode ec, std::size_t) {
            if (ec) return End(ec, "write");
            // The write used this string's memory, so it is removed only now.
            queue_.pop_front();
            if (!queue_.empty()) WriteNext();
        });
    }
    // One lost connection can fail both the pending read and a write; the flag lets the first
    // through. The socket is not closed here but when the client is destroyed.
    void End(const ErrorCode& ec, const char* where) {
        if (ended_) return;
        ended_ = true;
        if (onEnd) onEnd(ec, where);
    }

    websocket::stream<tcp::socket> ws_;
    tcp::endpoint server_;
    net::ip::address source_;
    boost::beast::flat_buffer in_;
    std::deque<std::string> queue_;
    bool ended_ = false;
};

// Each source address has its own range of ports towards the server, so more addresses allow more
// connections. Index 5 with count 4 gives 127.0.0.2. These are loopback addresses, so the server
// has to be on this machine.
net::ip::address SourceAddress(int index, int count) {
    return net::ip::make_address_v4(0x7f000001u + static_cast<unsigned>(index % std::max(1, count)));
}

std::string ConnectMessage(const RealtimeOptions& options, const std::string& token) {
    return Json{{"op", "connect"}, {"id", 1}, {"v", 1}, {"appId", options.appId}, {"version", options.version},
                {"token", token}}
        .dump();
}

// Text that did not parse arrives as a discarded value, which is no object and so gives false.
bool IsOkReply(const Json& message, std::string_view reply) {
    return message.is_object() && message.value("reply", "") == reply && message.value("ok", false);
}

// The count is shared by the threads and goes on rising, but only the first five messages are
// printed.
void Complain(std::atomic<int>& count, const std::string& what) {
    if (count.fetch_add(1) < 5) std::fprintf(stderr, "vantor-load: %s\n", what.c_str());
}

// Threads, each with its own io_context, kept busy until Stop.
class Pool {
public:
    explicit Pool(int threads) {
        for (int i = 0; i < threads; ++i) {
            contexts_.push_back(std::make_unique<net::io_context>(1));
            // Without the guard, run() would return as soon as its context had nothing to do.
            guards_.emplace_back(net::make_work_guard(*contexts_.back()));
        }
    }
    // Indexes wrap round, so with 4 contexts 6 means context 2. There must be at least one
    // context.
    net::io_context& At(int i) { return *contexts_[static_cast<std::size_t>(i) % contexts_.size()]; }
    int Size() const { return static_cast<int>(contexts_.size()); }
    // Work posted before this call waits in its context. The reference captured by the thread
    // stays valid because contexts_ does not grow after the constructor.
    void Run() {
        for (auto& ioc : contexts_) threads_.emplace_back([&ioc] { ioc->run(); });
    }
    // Handlers still waiting are dropped, and after the joins none is running. A second call, as
    // from the destructor, finds no threads to join.
    void Stop() {
        for (auto& ioc : contexts_) ioc->stop();
        for (auto& t : threads_) t.join();
        threads_.clear();
    }
    ~Pool() { Stop(); }

private:
    // Declared before the guards, so that it is destroyed after them; they refer to these
    // contexts.
    std::vector<std::unique_ptr<net::io_context>> contexts_;
    std::vector<net::executor_work_guard<net::io_context::executor_type>> guards_;
    std::vector<std::thread> threads_;
};

}  // namespace

// Returns the soft limit in force at the end, which may be below wanted, or 0 if it cannot be
// read. With soft 1024, hard 4096 and 10000 wanted, an unprivileged process ends at 4096.
std::uint64_t RaiseOpenFileLimit(std::uint64_t wanted) {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
    if (limit.rlim_cur >= wanted) return limit.rlim_cur;
    rlimit raised = limit;
    raised.rlim_cur = wanted;
    // The soft limit may not exceed the hard one, so both go up; raising the hard one takes
    // privilege.
    if (raised.rlim_max < wanted) raised.rlim_max = wanted;
    if (setrlimit(RLIMIT_NOFILE, &raised) != 0) {
        // No privilege to lift the hard limit: take what it allows.
        raised = limit;
        raised.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &raised);
    }
    getrlimit(RLIMIT_NOFILE, &limit);
    return limit.rlim_cur;
}

long ResidentKiB(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    // The text after "VmRSS:" is blanks, a number and a unit; stol skips the blanks and stops at
    // the unit. A process that is gone has no such file, which gives -1.
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

IdleReport RunRealtimeIdle(const std::string& target, int connections, double holdSeconds, int serverPid,
                           const RealtimeOptions& options) {
    // The extra 1024 leaves room for descriptors other than the connections.
    RaiseOpenFileLimit(static_cast<std::uint64_t>(connections) + 1024);
    tcp::endpoint server = ParseEndpoint(target);
    Tokens tokens(options);
    Pool pool(options.threads);

    struct Shared {
        std::atomic<int> started{0}, opened{0}, failed{0}, closed{0}, complaints{0};
        std::atomic<bool> holding{false};
    } shared;
    // Sized in advance, so threads fill separate slots without a lock. Declared after the pool, so
    // the sockets are destroyed before their contexts.
    std::vector<std::unique_ptr<WsClient>> clients(static_cast<std::size_t>(connections));
    // 256 in flight over 4 threads gives 64 for each, and small values still give one.
    const int perThread = std::max(1, options.inFlight / pool.Size());

    // Each thread opens its share, keeping perThread handshakes under way.
    std::vector<std::function<void()>> openNext(static_cast<std::size_t>(pool.Size()));
    for (int t = 0; t < pool.Size(); ++t) {
        // Claims the next index and opens that client. When the client settles, its callback calls
        // this again, so each initial post becomes a chain that ends when the indexes run out.
        openNext[static_cast<std::size_t>(t)] = [&, t] {
            // Chains that find nothing left also add to started, so it can pass connections.
            int i = shared.started.fetch_add(1);
            if (i >= connections) return;
            auto& client = clients[static_cast<std::size_t>(i)];
            client = std::make_unique<WsClient>(pool.At(t), server, SourceAddress(i, options.sourceAddresses));
            WsClient* c = client.get();
            // Tells the opening phase from the idle one: an end before the connect reply is a
            // failure, a later one a closure. Both callbacks share it and run on the same thread.
            auto settled = std::make_shared<bool>(false);
            // openNext already has its final size, so this pointer stays valid.
            auto next = &openNext[static_cast<std::size_t>(t)];
            c->onEnd = [&, settled, next](const ErrorCode& ec, const char* where) {
                if (!*settled) {
                    *settled = true;
                    shared.failed.fetch_add(1);
                    Complain(shared.complaints, std::string("idle connection failed (") + where + "): " + ec.message());
                    (*next)();
                } else {
                    shared.closed.fetch_add(1);
                    if (shared.holding) Complain(shared.complaints, std::string("held connection closed (") + where + "): " + ec.message());
                }
            };
            c->onMessage = [&, settled, next](std::string_view text) {
                if (*settled) return;  // nothing else is expected while idle
                *settled = true;
                if (IsOkReply(Json::parse(text, nullptr, false), "connect")) {
                    shared.opened.fetch_add(1);
                } else {
                    shared.failed.fetch_add(1);
                    Complain(shared.complaints, "connect refused: " + std::string(text.substr(0, 200)));
                }
                (*next)();
            };
            // The token is signed once the handshake is done, so its hour starts then.
            c->Open([c, &tokens, &options, i] { c->Send(ConnectMessage(options, tokens.For("i" + std::to_string(i)))); });
        };
    }
    auto began = Clock::now();
    for (int t = 0; t < pool.Size(); ++t)
        for (int k = 0; k < perThread; ++k) net::post(pool.At(t), openNext[static_cast<std::size_t>(t)]);
    pool.Run();
    // A client counts once as opened or failed, so the sum reaches connections when all have
    // settled. After 600 s the run goes on with what it has, and the two may add up to less than
    // asked.
    while (shared.opened.load() + shared.failed.load() < connections) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (Clock::now() - began > std::chrono::seconds(600)) break;
    }
    IdleReport report;
    report.asked = connections;
    report.openSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    report.opened = shared.opened.load();
    report.failed = shared.failed.load();
    if (serverPid > 0) report.serverRssKiBOpened = ResidentKiB(serverPid);
    // Closures from the opening phase are subtracted later: 3 now and 5 after the hold give 2.
    int closedBefore = shared.closed.load();
    // From here on the callbacks also print closures.
    shared.holding = true;
    auto holdBegan = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(holdSeconds));
    report.heldSeconds = std::chrono::duration<double>(Clock::now() - holdBegan).count();
    report.closedWhileHeld = shared.closed.load() - closedBefore;
    if (serverPid > 0) report.serverRssKiBHeld = ResidentKiB(serverPid);
    // The handlers refer to local variables of this function, so the threads must end before it
    // returns.
    pool.Stop();
    return report;
}

std::string FormatIdleReport(const IdleReport& r, const std::string& target) {
    char text[768];
    int stillOpen = r.opened - r.closedWhileHeld;
    // Divides the server's whole resident memory, including what it uses without clients: 204800
    // KiB over 10000 connections is 20.48. Without a measurement or an open connection it is 0.
    double perConnection = r.serverRssKiBHeld > 0 && stillOpen > 0 ? static_cast<double>(r.serverRssKiBHeld) / stillOpen : 0;
    std::snprintf(text, sizeof text,
                  "idle WebSockets against %s: %d asked, %d opened (connect + token) in %.2f s, %d failed; "
                  "held %.1f s, %d closed meanwhile, %d open at the end\n"
                  "  server resident memory: %ld KiB after opening, %ld KiB after holding (%.2f KiB per connection)\n"
                  "RESULT workload=realtime-idle target=%s asked=%d opened=%d failed=%d open_seconds=%.3f held_seconds=%.3f "
                  "closed_while_held=%d open_at_end=%d server_rss_kib_opened=%ld server_rss_kib_held=%ld rss_kib_per_conn=%.3f\n",
                  target.c_str(), r.asked, r.opened, r.openSeconds, r.failed, r.heldSeconds, r.closedWhileHeld, stillOpen,
                  r.serverRssKiBOpened, r.serverRssKiBHeld, perConnection, target.c_str(), r.asked, r.opened, r.failed,
                  r.openSeconds, r.heldSeconds, r.closedWhileHeld, stillOpen, r.serverRssKiBOpened, r.serverRssKiBHeld,
                  perConnection);
    return text;
}

namespace {

// One pair of players. Realtime: a room of two in turn 1, moving in turn. Echo: the same
// pair sending the same frames in turn, each to itself by way of the echo server.
class Battle {
public:
    // The references are kept, so what they name must outlive the battle. The tally is not atomic
    // and has to belong to the thread that runs ioc.
    Battle(net::io_context& ioc, tcp::endpoint server, int index, bool echo, const RelayOptions& relay,
           const RealtimeOptions& options, const Tokens& tokens, std::atomic<int>& ready, std::atomic<int>& lost,
           std::atomic<int>& complaints, std::atomic<bool>& recording, Tally& tally)
        : index_(index), echo_(echo), relay_(relay), options_(options), tokens_(tokens), ready_(ready), lost_(lost),
          complaints_(complaints), recording_(recording), tally_(tally), timer_(ioc) {
        for (int k = 0; k < 2; ++k) {
            // Battle 3 takes address indexes 6 and 7.
            players_[k] = std::make_unique<WsClient>(ioc, server, SourceAddress(2 * index + k, options.sourceAddresses));
            players_[k]->onMessage = [this, k](std::string_view text) { OnMessage(k, text); };
            // A battle counts as lost once, even if both players drop.
            players_[k]->onEnd = [this](const ErrorCode& ec, const char* where) {
                if (dead_) return;
                dead_ = true;
                lost_.fetch_add(1);
                Complain(complaints_, std::string("battle lost a player (") + where + "): " + ec.message());
            };
        }
    }

    void Start() {
        for (int k = 0; k < 2; ++k)
            players_[k]->Open([this, k] {
                // The echo server has no connect operation, so the handshake is enough. Otherwise
                // Opened follows from the connect reply in OnMessage.
                if (echo_) return Opened();
                players_[k]->Send(ConnectMessage(options_, tokens_.For("b" + std::to_string(index_) + (k ? "b" : "a"))));
            });
    }

private:
    void Opened() {
        // Runs once for each player; the second call carries on.
        if (++opened_ < 2) return;
        if (echo_) return Ready();
        // Both connected: the first creates the room, the second joins, then the first begins turn 1.
        players_[0]->Send(Json{{"op", "createRoom"}, {"id", 2}, {"name", RoomName()}, {"maxPlayers", 2}, {"open", true},
                               {"visible", false}, {"turnDuration", 600}}
                              .dump());
    }
    // The prefix is cut to 20 characters; the index keeps the rooms of one run apart.
    std::string RoomName() const { return tokens_.Prefix().substr(0, 20) + "-" + std::to_string(index_); }

    // Setting dead_ also makes later messages and timer callbacks return early, so the battle
    // sends no more moves.
    void Fail(const std::string& why) {
        if (dead_) return;
        dead_ = true;
        lost_.fetch_add(1);
        Complain(complaints_, why);
    }

    // Walks the pair through its setup: two connect replies, createRoom, joinRoom, beginTurn, then
    // turnBegins at both players. From then on it times move events and answers each with the next
    // move. In echo mode the setup steps are skipped and the returned frame is timed.
    void OnMessage(int k, std::string_view text) {
        if (dead_) return;
        Json message = Json::parse(text, nullptr, false);
        if (!message.is_object()) return Fail("not JSON: " + std::string(text.substr(0, 200)));
        if (!echo_) {
            if (message.contains("reply")) {
                if (!message.value("ok", false)) return Fail("refused: " + std::string(text.substr(0, 200)));
                const std::string reply = message.value("reply", "");
                if (reply == "connect") return Opened();
                if (reply == "createRoom") {
                    return players_[1]->Send(Json{{"op", "joinRoom"}, {"id", 2}, {"name", RoomName()}}.dump());
                }
                // Sent after the join is confirmed, so both players are in the room when the turn
                // begins.
                if (reply == "joinRoom") return players_[0]->Send(R"({"op":"beginTurn","id":3})");
                return;  // move replies: the event is what we time
            }
            const std::string ev = message.value("ev", "");
            if (ev == "turnBegins") {
                // Waits until both players have seen the turn begin.
                if (++begun_ == 2) Ready();
                return;
            }
            // A player ignores its own move; the arrival at the other one is timed.
            if (ev != "move" || message.value("actor", 0) == actor_[k]) return;
        } else if (k != sender_) {
            // An echoed frame is due back at its sender, so one at the other player does not
            // count.
            return;
        }
        // A timed frame arrived where it was going.
        auto content = message.value("content", "");
        // The content is "t" and the sending time in nanoseconds, as Schedule wrote it.
        if (content.size() < 2 || content[0] != 't') return Fail("untimed frame: " + std::string(text.substr(0, 200)));
        auto sentNs = std::stoll(content.substr(1));
        // Relaxed order is enough, since the flag guards no other data. A frame is counted by its
        // arrival, even if it was sent before recording began.
        if (recording_.load(std::memory_order_relaxed)) {
            ++tally_.requests;
            ++tally_.operations;
            // Taken after the JSON was parsed, so the client's parsing time is included.
            tally_.Record(static_cast<std::uint64_t>(NowNs() - sentNs));
        }
        // The other player moves next, one interval after this arrival. A slower server therefore
        // gets fewer frames, as there is one per battle under way.
        Schedule(1 - sender_, relay_.intervalMs);
    }

    void Ready() {
        ready_.fetch_add(1);
        // Actors: creator 1, joiner 2 (numbers start at 1 in each room).
        actor_[0] = 1;
        actor_[1] = 2;
        // Spread the first moves over one interval, so the battles do not move in lockstep.
        std::uniform_real_distribution<double> spread(0, relay_.intervalMs);
        // The seed depends on the index alone, so a battle gets the same offset in each run; index
        // 3 gives 23758.
        std::minstd_rand random(static_cast<unsigned>(index_) * 7919u + 1u);
        Schedule(0, spread(random));
    }

    void Schedule(int who, double delayMs) {
        // Converted to microseconds to keep fractions: 2.5 ms becomes 2500.
        timer_.expires_after(std::chrono::microseconds(static_cast<std::int64_t>(delayMs * 1000)));
        timer_.async_wait([this, who](ErrorCode ec) {
            if (ec || dead_) return;
            // OnMessage uses this to tell whose turn is next and, in echo mode, which player
            // should get the frame.
            sender_ = who;
            // Stamped when the timer has fired, so a late timer does not count as latency.
            std::string content = "t" + std::to_string(NowNs());
            // The turn is left unfinished, so moves can go on in turn 1.
            players_[who]->Send(Json{{"op", "move"}, {"id", ++sent_}, {"turn", 1}, {"content", content}, {"finished", false}}.dump());
        });
    }

    int index_;
    bool echo_;
    const RelayOptions& relay_;
    const RealtimeOptions& options_;
    const Tokens& tokens_;
    std::atomic<int>& ready_;
    std::atomic<int>& lost_;
    std::atomic<int>& complaints_;
    std::atomic<bool>& recording_;
    // Shared by the battles of one thread, which is why plain counters are enough.
    Tally& tally_;
    net::steady_timer timer_;
    std::unique_ptr<WsClient> players_[2];
    int actor_[2] = {0, 0};
    int opened_ = 0, begun_ = 0, sender_ = 0;
    // Moves are numbered from 11, clear of the ids 1 to 3 used in the setup.
    std::int64_t sent_ = 10;
    bool dead_ = false;
};

}  // namespace

RunReport RunRelay(const std::string& target, bool echo, const RelayOptions& relay, const RealtimeOptions& options) {
    // Two sockets for each battle, plus room for other descriptors.
    RaiseOpenFileLimit(static_cast<std::uint64_t>(relay.battles) * 2 + 1024);
    tcp::endpoint server = ParseEndpoint(target);
    Tokens tokens(options);
    Pool pool(options.threads);
    std::atomic<int> ready{0}, lost{0}, complaints{0};
    std::atomic<bool> recording{false};
    // One for each thread, sized in advance because the battles keep references to its elements.
    std::vector<Tally> tallies(static_cast<std::size_t>(pool.Size()));
    std::vector<std::unique_ptr<Battle>> battles;
    battles.reserve(static_cast<std::size_t>(relay.battles));
    for (int i = 0; i < relay.battles; ++i) {
        // Must match the context chosen for Start below, as a battle's handlers share its state
        // without locks.
        int t = i % pool.Size();
        battles.push_back(std::make_unique<Battle>(pool.At(t), server, i, echo, relay, options, tokens, ready, lost, complaints,
                                                   recording, tallies[static_cast<std::size_t>(t)]));
    }
    // Start in waves, so the server's accept queue is not flooded at once.
    auto began = Clock::now();
    pool.Run();
    // A battle opens two connections, so 256 in flight makes waves of 128.
    const int wave = std::max(1, options.inFlight / 2);
    for (int i = 0; i < relay.battles; i += wave) {
        for (int j = i; j < std::min(relay.battles, i + wave); ++j) {
            Battle* b = battles[static_cast<std::size_t>(j)].get();
            net::post(pool.At(j % pool.Size()), [b] { b->Start(); });
        }
        // The target is the total up to this wave: 300 battles in waves of 128 wait for 128, 256
        // and 300.
        while (ready.load() + lost.load() < std::min(relay.battles, i + wave)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The 300 s count from the first wave, not from the current one.
            if (Clock::now() - began > std::chrono::seconds(300)) throw std::runtime_error("battles did not get ready in 300 s");
        }
    }
    std::fprintf(stderr, "vantor-load: %d of %d %s ready in %.1f s\n", ready.load(), relay.battles, echo ? "echo pairs" : "battles",
                 std::chrono::duration<double>(Clock::now() - began).count());
    // Moves already flow during the warm-up but are not recorded.
    std::this_thread::sleep_for(std::chrono::duration<double>(relay.warmupSeconds));
    recording = true;
    auto measured = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(relay.durationSeconds));
    recording = false;
    // Measured, because a sleep can last longer than asked.
    double seconds = std::chrono::duration<double>(Clock::now() - measured).count();
    // Joins the threads, so the tallies can be read below without locks.
    pool.Stop();

    RunReport report;
    report.workload = echo ? "ws-echo" : "realtime-relay";
    report.target = "ws://" + target;
    report.connections = relay.battles * 2;
    report.seconds = seconds;
    for (auto& tally : tallies) report.tally.Merge(tally);
    // Replaces the merged counts with the number of lost battles.
    report.tally.errors = static_cast<std::uint64_t>(lost.load());
    report.tally.failedOperations = static_cast<std::uint64_t>(lost.load());
    // Computed from the merged samples, because percentiles of separate threads cannot be
    // averaged.
    report.latency = ComputePercentiles(report.tally.latencyNs);
    battles.clear();
    return report;
}

}  // namespace vantor::load
