/*
 * Accepts TCP connections, answers health and metrics requests over HTTP, and turns WebSocket
 * upgrades into sessions that pass JSON messages to the room Directory. Start builds the shared
 * state before the io_context threads run; after that each session works on its own strand,
 * reading one message at a time and writing from a queue. The first message must be a connect with
 * a valid token; later ones go to Directory::Handle. Rooms answer through Send, whose outbox any
 * thread may fill. A failed read or write, or a finished close, leads to Gone, which tells the
 * directory. Shutdown asks the sessions to close, then stops the io_context.
 */
#include "realtime/Server.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <deque>
#include <mutex>
#include <set>

#include "common/RealtimeToken.h"
#include "realtime/Redis.h"
#include "realtime/Rooms.h"

namespace vantor::realtime {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

namespace {

// Bounds an incoming WebSocket message and also the body of the initial HTTP request; outgoing
// frames are not held to it.
constexpr std::size_t kMaxFrameBytes = 4096;
constexpr std::size_t kMaxQueuedFrames = 512;  // a reader this far behind is dropped
constexpr std::size_t kMaxAppIdBytes = 64;
constexpr std::size_t kMaxVersionBytes = 16;
constexpr int kProtocolVersion = 1;

// Wall clock for the token check, which needs a time other machines agree on. The rate limit uses
// the steady clock instead, so a clock adjustment cannot refill or drain it.
std::int64_t WallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Atomic because sessions on different strands update these at the same time while a metrics
// request reads them. Each value is read on its own, so one page of metrics is not an exact
// snapshot.
struct Counters {
    std::atomic<std::int64_t> connections{0};
    std::atomic<std::uint64_t> accepted{0}, messages{0}, refusedTokens{0}, closedMalformed{0}, closedRate{0},
        closedTooBig{0};
};

// A connection's executor named by its type: the type-erased default cost a few percent of
// every frame in copying and destroying executors.
using Strand = net::strand<net::io_context::executor_type>;
using Stream = beast::basic_stream<tcp, Strand>;

class Session;

// Shared by the server, its sessions and the pending handlers, so it lives until the last of them
// lets go. Members are destroyed in reverse order, which keeps the io_context behind the objects
// that run on it; the server's destructor follows the same order by hand.
struct ServerState {
    RealtimeConfig config;
    std::string secret;
    std::unique_ptr<net::io_context> ioc;
    std::unique_ptr<RedisClient> redis;  // outlives the directory
    std::unique_ptr<Directory> directory;
    std::string nodeUrl;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<net::steady_timer> acceptRetry;  // the pause after a failed accept
    std::unique_ptr<net::signal_set> signals;
    // Read back from the listening socket, so it holds the real port even when the configured one
    // is 0.
    tcp::endpoint bound;
    Counters counters;
    std::once_flag shutdownOnce;
    // Written on the acceptor's strand and read from session strands, hence atomic.
    std::atomic<bool> stopping{false};
    std::mutex sessionsMutex;
    // Weak entries, so the set keeps no session alive. They are ordered by owner because that
    // order stays the same after a session expires, which a lookup by address could not promise.
    std::set<std::weak_ptr<Session>, std::owner_less<std::weak_ptr<Session>>> sessions;

    std::string RenderMetrics() const;
};

// One TCP connection: an HTTP request first, then (for an upgrade) the WebSocket. All its
// work runs on its own strand; Send and Close may come from any thread.
class Session : public Peer, public std::enable_shared_from_this<Session> {
public:
    // The timer takes its executor from ws_, which is declared first and so is already built. The
    // bucket starts full: a new client may send a whole burst at once.
    Session(Stream::socket_type socket, std::shared_ptr<ServerState> state)
        : ws_(std::move(socket)), state_(std::move(state)), connectTimer_(ws_.get_executor()) {
        tokens_ = state_->config.messageBurst;
        refilled_ = std::chrono::steady_clock::now();
    }

    // Separate from the constructor because shared_from_this works only once a shared_ptr owns the
    // session. From here on the pending handlers keep it alive.
    void Start() {
        state_->counters.connections.fetch_add(1);
        state_->counters.accepted.fetch_add(1);
        // One deadline for the whole HTTP phase: it covers reading the request and, for a plain
        // request, writing the reply.
        beast::get_lowest_layer(ws_).expires_after(std::chrono::seconds(10));
        parser_.header_limit(8 * 1024);
        parser_.body_limit(kMaxFrameBytes);
        http::async_read(beast::get_lowest_layer(ws_), buffer_, parser_,
                         beast::bind_front_handler(&Session::OnRequest, shared_from_this()));
    }
    // The gauge falls when the last reference goes, not when the socket closes, so a metrics
    // request counts its own connection.
    ~Session() override { state_->counters.connections.fetch_sub(1); }

    // Frames leave in the order Send was called, whichever thread calls it: a room sends under
    // its lock, so every player hears the room's moves in their numbered order (a client skips a
    // move numbered below one it has heard). The outbox keeps that order; the strand drains it.
    void Send(std::string text) override {
        {
            // Only the first Send after a drain schedules the next one. If a room sends three
            // frames before the strand gets to run, the first schedules the drain, the other two
            // just append, and one DrainOutbox takes all three.
            std::lock_guard lock(outboxMutex_);
            outbox_.push_back(std::move(text));
            if (drainPending_) return;
            drainPending_ = true;
        }
        // When the caller is already on this strand, dispatch drains before Send returns. That is
        // fine under a room's lock: asio never runs a completion handler inside the call that
        // starts the operation, so Gone, which calls back into the directory, cannot be reached
        // from here.
        net::dispatch(ws_.get_executor(), [self = shared_from_this()] { self->DrainOutbox(); });
    }
    void Close(std::string reason) override {
        // Posted rather than dispatched, so the close never starts in the middle of the caller's
        // own work, even on this strand.
        net::post(ws_.get_executor(), [self = shared_from_this(), reason = std::move(reason)] { self->CloseNow(reason); });
    }

private:
    void OnRequest(beast::error_code ec, std::size_t) {
        if (ec) return;
        request_ = parser_.release();
        if (!websocket::is_upgrade(request_)) return ServeHttp();
        // The WebSocket stream has its own timeouts from here on; the 10 second deadline left
        // running would cut off a healthy connection.
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout;
        timeout.handshake_timeout = std::chrono::seconds(5);
        timeout.idle_timeout = std::chrono::milliseconds(state_->config.idleTimeoutMs);
        // A quiet connection is pinged at half the idle timeout and dropped only if nothing comes
        // back by the full one. With 30000 ms the ping goes out after 15 s, so a player who is
        // merely thinking stays connected.
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        // A longer message fails the read with message_too_big, which OnRead counts apart from
        // other errors.
        ws_.read_message_max(kMaxFrameBytes);
        ws_.async_accept(request_, beast::bind_front_handler(&Session::OnAccept, shared_from_this()));
    }

    void ServeHttp() {
        // Shared with the completion handler, because async_write refers to the reply until the
        // write is done.
        auto reply = std::make_shared<http::response<http::string_body>>();
        reply->version(request_.version());
        reply->keep_alive(false);
        // Compared whole, so a query string such as /metrics?x=1 gets a 404.
        std::string target(request_.target());
        if (request_.method() == http::verb::get && target == "/healthz") {
            // Only connections accepted before the shutdown began can see the 503, since the
            // acceptor is closed with it.
            reply->result(state_->stopping ? http::status::service_unavailable : http::status::ok);
            reply->set(http::field::content_type, "application/json");
            reply->body() = state_->stopping ? R"({"status":"stopping"})" : R"({"status":"ok"})";
        } else if (request_.method() == http::verb::get && target == "/metrics") {
            reply->result(http::status::ok);
            reply->set(http::field::content_type, "text/plain; version=0.0.4");
            reply->body() = state_->RenderMetrics();
        } else {
            reply->result(http::status::not_found);
            reply->body() = "not found\n";
        }
        reply->prepare_payload();
        http::async_write(beast::get_lowest_layer(ws_), *reply,
                          [self = shared_from_this(), reply](beast::error_code, std::size_t) {
                              // Sends the end of the stream after the reply. The handler held the
                              // last reference, so the session and its socket go when it returns.
                              beast::error_code ignored;
                              beast::get_lowest_layer(self->ws_).socket().shutdown(tcp::socket::shutdown_send, ignored);
                          });
    }

    void OnAccept(beast::error_code ec) {
        if (ec) return;
        client_ = std::make_shared<Client>(std::weak_ptr<Peer>(std::static_pointer_cast<Peer>(shared_from_this())));
        {
            std::lock_guard lock(state_->sessionsMutex);
            // Shutdown sets stopping before it takes this mutex to collect the sessions. A session
            // therefore either is in the set in time to be closed or sees the flag here; without
            // the shared lock one could slip between the two. Returning starts no further work, so
            // the session is destroyed.
            if (state_->stopping) return;
            state_->sessions.insert(weak_from_this());
        }
        connectTimer_.expires_after(std::chrono::milliseconds(state_->config.connectTimeoutMs));
        connectTimer_.async_wait([self = shared_from_this()](beast::error_code e) {
            // Cancelling the timer does not recall a handler already queued with success, so
            // connected_ is checked again here.
            if (!e && !self->connected_) self->CloseNow("no connect in time");
        });
        Read();
    }

    void Read() {
        // async_read appends to the buffer; without the clear, the next parse would find the
        // previous message in front of the new one.
        buffer_.clear();
        ws_.async_read(buffer_, beast::bind_front_handler(&Session::OnRead, shared_from_this()));
    }

    // Handles one message and asks for the next only afterwards, so a client's messages reach the
    // directory in the order they were sent. The paths that return without Read have begun a
    // close, whose handshake does its own reading.
    void OnRead(beast::error_code ec, std::size_t) {
        // A message already in the read buffer completes the read even after a failed write
        // ended the connection; its client is gone.
        if (dead_) return;
        if (ec) {
            if (ec == websocket::error::message_too_big) {
                state_->counters.closedTooBig.fetch_add(1);
                spdlog::info("closed account={} reason=\"frame over {} bytes\"", client_->account, kMaxFrameBytes);
            }
            return Gone();
        }
        if (closing_) return Read();  // drain until the close handshake ends
        state_->counters.messages.fetch_add(1, std::memory_order_relaxed);
        // Charged before parsing, so a malformed frame costs a token too and a flood is cut off
        // before any JSON work.
        if (!TakeToken()) {
            state_->counters.closedRate.fetch_add(1);
            return CloseNow("rate");
        }
        if (!ws_.got_text()) return Malformed("binary frame");
        // With exceptions turned off, bad JSON gives a discarded value, which is not an object, so
        // the one check below covers both cases.
        Json message = Json::parse(beast::buffers_to_string(buffer_.data()), nullptr, false);
        if (!message.is_object()) return Malformed("not a JSON object");
        if (!connected_) {
            if (!OnConnect(message)) return;
        } else if (!state_->directory->Handle(client_, message)) {
            return Malformed("bad message");
        }
        Read();
    }

    // False when the connection is being closed.
    bool OnConnect(const Json& m) {
        // Gives null for a missing or non-string field. The contains test must come first, as
        // indexing a const Json with an absent key is undefined. The pointer refers into the
        // message and is valid only while that lives.
        auto text = [&m](const char* key) -> const std::string* {
            return m.contains(key) && m[key].is_string() ? &m[key].get_ref<const std::string&>() : nullptr;
        };
        Json id = m.value("id", Json(nullptr));
        if (m.value("op", "") != "connect" || !text("appId") || !text("version") || !text("token")) {
            Malformed("the first message must be connect");
            return false;
        }
        // Used for every refusal after the shape check, so the refused-tokens counter also
        // includes a wrong protocol version and texts out of bounds. Its false result tells OnRead
        // to stop reading.
        auto refuse = [&](const std::string& why) {
            state_->counters.refusedTokens.fetch_add(1);
            spdlog::info("connect refused reason=\"{}\"", why);
            // Queued here, on the strand, so the reply goes out before the close.
            queue_.push_back(Json{{"reply", "connect"}, {"id", id}, {"ok", false}, {"error", "unauthorised"}, {"why", why}}.dump());
            CloseNow("unauthorised");
            return false;
        };
        const std::string& appId = *text("appId");
        const std::string& version = *text("version");
        if (!m.contains("v") || m["v"] != kProtocolVersion) return refuse("protocol version");
        if (appId.empty() || appId.size() > kMaxAppIdBytes || version.empty() || version.size() > kMaxVersionBytes)
            return refuse("appId or version out of bounds");
        auto claims = common::VerifyRealtimeToken(*text("token"), state_->secret, WallSeconds());
        if (!claims) return refuse(claims.error().message);
        if (claims->accountId.empty()) return refuse("token names no account");
        // The token is bound to one application, so a token issued for one cannot open the rooms
        // of another.
        if (claims->appId != appId) return refuse("token is for another application");
        client_->account = claims->accountId;
        // A NUL cannot occur in either text of a valid token or appId check, so it separates them.
        client_->world = appId + '\0' + version;
        // Set before the directory hears of the client, so that from here on Gone reports the
        // disconnect. Account and world are already filled in, because rooms may read them without
        // a lock once Connect has run.
        connected_ = true;
        connectTimer_.cancel();
        spdlog::info("connected account={} app=\"{}\" version=\"{}\"", client_->account, appId, version);
        state_->directory->Connect(client_, id);
        return true;
    }

    // A token bucket refilled by elapsed time and capped at the burst. With 10 messages per second
    // and a burst of 20, a bucket at 0.5 after 0.1 s holds 1.5; the message takes one and leaves
    // 0.5. After a long silence it holds 20, never more.
    bool TakeToken() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - refilled_).count();
        refilled_ = now;
        tokens_ = std::min<double>(state_->config.messageBurst, tokens_ + seconds * state_->config.messagesPerSecond);
        if (tokens_ < 1) return false;
        tokens_ -= 1;
        return true;
    }

    // The detail goes to the log only; the client sees just "malformed", a text WriteNext compares
    // to choose the close code.
    void Malformed(const char* why) {
        state_->counters.closedMalformed.fetch_add(1);
        spdlog::info("closed account={} reason=\"malformed: {}\"", client_ ? client_->account : "", why);
        CloseNow("malformed");
    }

    // On the strand: queued frames go first, then the close.
    void CloseNow(const std::string& reason) {
        // The first reason wins. Once closing_ is set, DrainOutbox adds nothing more, so the queue
        // can only shrink and the close frame does get its turn.
        if (closing_ || dead_) return;
        closing_ = true;
        closeReason_ = reason;
        // With a write in flight, its handler calls WriteNext and finds closing_ set; a second
        // write started now would overlap the first, which Beast forbids.
        if (!writing_) WriteNext();
    }

    // On the strand: what Send gathered joins the write queue, in order.
    void DrainOutbox() {
        std::deque<std::string> arrived;
        {
            std::lock_guard lock(outboxMutex_);
            arrived.swap(outbox_);
            // Cleared under the same lock as the swap: a frame added later schedules a new drain,
            // so none is left waiting in the outbox.
            drainPending_ = false;
        }
        if (closing_ || dead_) return;
        for (std::string& text : arrived) {
            // Counts the frame being written as well. What is left of this batch is dropped, but
            // the 512 frames already queued still go out before the close.
            if (queue_.size() >= kMaxQueuedFrames) return CloseNow("too far behind");
            queue_.push_back(std::move(text));
        }
        if (!writing_) WriteNext();
    }

    // Keeps at most one write or close running: each completion clears writing_ and calls this
    // again, or Gone. When the queue is empty and no close is wanted it does nothing, and the next
    // drain starts it again.
    void WriteNext() {
        if (dead_) return;
        // A flooding client does not get its queued frames, only the close. The decision hangs on
        // the exact text "rate" given by OnRead, so the two must change together.
        if (!queue_.empty() && (!closing_ || closeReason_ != "rate")) {
            writing_ = true;
            ws_.text(true);
            // The frame stays at the front of the queue until the write completes, as the buffer
            // points into it. Later push_back calls do not move the elements of a deque.
            ws_.async_write(net::buffer(queue_.front()), [self = shared_from_this()](beast::error_code ec, std::size_t) {
                self->writing_ = false;
                self->queue_.pop_front();
                if (ec) return self->Gone();
                self->WriteNext();
            });
            return;
        }
        if (closing_ && !closeSent_) {
            closeSent_ = true;
            writing_ = true;
            // A close frame has room for 123 bytes of reason after its two-byte code, so reasons
            // must stay short.
            websocket::close_reason why(websocket::close_code::policy_error, closeReason_);
            if (closeReason_ == "malformed") why.code = websocket::close_code::bad_payload;
            ws_.async_close(why, [self = shared_from_this()](beast::error_code) {
                self->writing_ = false;
                self->Gone();
            });
        }
    }

    // The connection is over (read or write failed, or closed): once.
    void Gone() {
        if (dead_) return;
        // Set before the socket closes. The close aborts pending operations, whose handlers still
        // run and must find the session dead. queue_ is left alone for the same reason: an aborted
        // write still pops its frame.
        dead_ = true;
        connectTimer_.cancel();
        beast::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        // A client that never passed the token check is unknown to the directory. The call is made
        // before sessionsMutex is taken, so that mutex is never held while the rooms' locks are
        // wanted.
        if (client_ && connected_) state_->directory->Disconnected(client_);
        client_.reset();  // breaks the session <-> client cycle
        std::lock_guard lock(state_->sessionsMutex);
        state_->sessions.erase(weak_from_this());
    }

    websocket::stream<Stream> ws_;
    std::shared_ptr<ServerState> state_;
    beast::flat_buffer buffer_;
    http::request_parser<http::string_body> parser_;
    http::request<http::string_body> request_;
    net::steady_timer connectTimer_;
    std::shared_ptr<Client> client_;
    std::deque<std::string> queue_;  // the strand's own
    std::mutex outboxMutex_;
    std::deque<std::string> outbox_;  // filled by Send from any thread
    bool drainPending_ = false;       // under outboxMutex_
    bool writing_ = false, closing_ = false, closeSent_ = false, dead_ = false, connected_ = false;
    std::string closeReason_;
    double tokens_ = 0;
    std::chrono::steady_clock::time_point refilled_;
};

std::string ServerState::RenderMetrics() const {
    std::string out;
    // Emits the three lines of the Prometheus text format for one metric, with the value as a
    // whole number: three open rooms end in "vantor_realtime_rooms 3".
    auto line = [&out](const char* name, const char* type, const char* help, double value) {
        out += std::string("# HELP ") + name + " " + help + "\n# TYPE " + name + " " + type + "\n" + name + " " +
               std::to_string(static_cast<long long>(value)) + "\n";
    };
    // Never null here: Start creates the directory before the first accept, and the destructor
    // resets it only after the threads have ended.
    const RoomStats& rooms = directory->stats();
    line("vantor_realtime_connections", "gauge", "Open TCP connections.", static_cast<double>(counters.connections.load()));
    line("vantor_realtime_connections_accepted_total", "counter", "TCP connections accepted.", static_cast<double>(counters.accepted.load()));
    line("vantor_realtime_messages_total", "counter", "WebSocket messages read.", static_cast<double>(counters.messages.load()));
    line("vantor_realtime_refused_tokens_total", "counter", "Connects refused for their token.", static_cast<double>(counters.refusedTokens.load()));
    line("vantor_realtime_closed_malformed_total", "counter", "Connections closed for a malformed frame.", static_cast<double>(counters.closedMalformed.load()));
    line("vantor_realtime_closed_rate_total", "counter", "Connections closed for flooding.", static_cast<double>(counters.closedRate.load()));
    line("vantor_realtime_closed_too_big_total", "counter", "Connections closed for a frame over the limit.", static_cast<double>(counters.closedTooBig.load()));
    line("vantor_realtime_rooms", "gauge", "Rooms open now.", static_cast<double>(directory->RoomCount()));
    line("vantor_realtime_rooms_created_total", "counter", "Rooms created.", static_cast<double>(rooms.roomsCreated.load()));
    line("vantor_realtime_moves_total", "counter", "Turn moves relayed.", static_cast<double>(rooms.movesRelayed.load()));
    line("vantor_realtime_events_total", "counter", "Events relayed.", static_cast<double>(rooms.eventsRelayed.load()));
    line("vantor_realtime_moves_refused_total", "counter", "Moves refused (out of turn, forged shots).", static_cast<double>(rooms.refused.load()));
    line("vantor_realtime_verdicts_total", "counter", "Verdicts of battles cut short.", static_cast<double>(rooms.verdicts.load()));
    line("vantor_realtime_rejoins_total", "counter", "Players back within the grace period.", static_cast<double>(rooms.rejoins.load()));
    line("vantor_realtime_redirects_total", "counter", "Joiners sent to another node's room.", static_cast<double>(rooms.redirects.load()));
    // Left out without Redis, so that a node on its own does not look like one whose directory is
    // down.
    if (redis) line("vantor_realtime_redis_up", "gauge", "1 while the shared room directory is reachable.", redis->Up() ? 1 : 0);
    return out;
}

namespace {

void Accept(const std::shared_ptr<ServerState>& state) {
    // Every connection gets a strand of its own, while this handler runs on the acceptor's strand.
    // Shutdown works there too, so closing the acceptor cannot overlap starting another accept.
    state->acceptor->async_accept(net::make_strand(*state->ioc), [state](beast::error_code ec, Stream::socket_type socket) {
        // Closing the acceptor completes the pending accept with an error; returning here ends the
        // loop instead of retrying.
        if (state->stopping) return;
        if (!ec) {
            std::make_shared<Session>(std::move(socket), state)->Start();
            return Accept(state);
        }
        // Out of descriptors or memory: retrying at once would only spin; give closes a moment.
        spdlog::warn("accept failed error=\"{}\"", ec.message());
        state->acceptRetry->expires_after(std::chrono::milliseconds(50));
        state->acceptRetry->async_wait([state](beast::error_code waitError) {
            if (!waitError && !state->stopping) Accept(state);
        });
    });
}

}  // namespace

Result<std::unique_ptr<RealtimeServer>> RealtimeServer::Start(const RealtimeConfig& config, std::string tokenSecret) {
    auto levels = common::OnlineLevels::LoadFromAssets(config.assetsDir);
    if (!levels) return levels.error();
    std::unique_ptr<RealtimeServer> server(new RealtimeServer());
    server->state_ = std::make_shared<ServerState>();
    ServerState& s = *server->state_;
    s.config = config;
    s.secret = std::move(tokenSecret);
    s.ioc = std::make_unique<net::io_context>(config.threads);
    spdlog::info("online levels loaded count={}", levels->levels().size());
    std::optional<RedisAddress> redisAddress;
    if (!config.redisUri.empty()) {
        auto parsed = ParseRedisUri(config.redisUri);
        if (!parsed) return parsed.error();
        redisAddress = *parsed;
    }

    beast::error_code ec;
    auto address = net::ip::make_address(config.listenHost, ec);
    if (ec) return Error{ErrorKind::Invalid, "bad listen address " + config.listenHost + ": " + ec.message()};
    s.acceptor = std::make_unique<tcp::acceptor>(net::make_strand(*s.ioc));
    // On the acceptor's strand, so that the retry, the accepts and the shutdown never touch the
    // timer or acceptor at once.
    s.acceptRetry = std::make_unique<net::steady_timer>(s.acceptor->get_executor());
    tcp::endpoint endpoint(address, config.listenPort);
    s.acceptor->open(endpoint.protocol(), ec);
    // Must come before bind. It lets a restarted server take its port again while old connections
    // still linger in TIME_WAIT.
    if (!ec) s.acceptor->set_option(net::socket_base::reuse_address(true), ec);
    if (!ec) s.acceptor->bind(endpoint, ec);
    if (!ec) s.acceptor->listen(net::socket_base::max_listen_connections, ec);
    if (ec) return Error{ErrorKind::Internal, "cannot listen on " + config.listenHost + ":" + std::to_string(config.listenPort) + ": " + ec.message()};
    s.bound = s.acceptor->local_endpoint();
    s.nodeUrl = config.advertiseUrl.empty() ? "ws://" + server->ListenAddress() : config.advertiseUrl;
    std::optional<SharedDirectory> shared;
    if (redisAddress) {
        s.redis = std::make_unique<RedisClient>(*redisAddress);
        // seatHold is not given and keeps its default of 5 seconds.
        shared = SharedDirectory{s.redis.get(), s.nodeUrl, std::chrono::milliseconds(config.redisTtlMs)};
        spdlog::info("shared room directory redis={}:{} node={}", redisAddress->host, redisAddress->port, s.nodeUrl);
    }
    s.directory = std::make_unique<Directory>(*s.ioc, std::move(*levels), Limits{std::chrono::milliseconds(config.rejoinGraceMs)},
                                              std::move(shared));
    // Before the threads start: run returns at once on an io_context without work, and the pending
    // accept is the work that keeps it going.
    Accept(server->state_);
    for (int i = 0; i < config.threads; ++i) server->threads_.emplace_back([ioc = s.ioc.get()] { ioc->run(); });
    return server;
}

// Waits for the shutdown to finish and the threads to end, then takes the state apart on this
// thread alone. The signal set, timer and acceptor go before the io_context they are registered
// with.
RealtimeServer::~RealtimeServer() {
    if (!state_) return;
    Shutdown();
    Wait();
    state_->signals.reset();
    state_->acceptRetry.reset();
    state_->acceptor.reset();
    // The rooms first (they hold sessions), then the io_context, whose pending handlers hold
    // the remaining sessions and, through them, this state.
    state_->directory.reset();
    state_->redis.reset();
    state_->ioc.reset();
}

std::string RealtimeServer::ListenAddress() const {
    const auto& address = state_->bound.address();
    // IPv6 addresses need brackets to keep their colons apart from the port's, as in [::1]:9000.
    std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(state_->bound.port());
}

std::uint16_t RealtimeServer::Port() const { return state_->bound.port(); }

void RealtimeServer::HandleSignals() {
    ServerState& s = *state_;
    s.signals = std::make_unique<net::signal_set>(*s.ioc, SIGTERM, SIGINT);
    // Captures the bare server pointer, which holds because the destructor joins the threads
    // before the server is gone. Shutdown only posts its work, so calling it from an io thread
    // does not block.
    s.signals->async_wait([this](const beast::error_code& ec, int signal) {
        if (ec) return;
        spdlog::info("shutting down signal={}", signal);
        Shutdown();
    });
}

// Returns at once; Wait is what blocks until the work is done. A signal and the destructor may
// both call it, and the once_flag lets only the first take effect.
void RealtimeServer::Shutdown() {
    auto state = state_;
    std::call_once(state->shutdownOnce, [state] {
        net::post(state->acceptor->get_executor(), [state] {
            state->stopping = true;
            beast::error_code ignored;
            state->acceptor->close(ignored);
            state->acceptRetry->cancel();
            if (state->signals) state->signals->cancel();
            // Strong references are gathered first, so that Close is called without the mutex that
            // Gone takes.
            std::vector<std::shared_ptr<Session>> open;
            {
                std::lock_guard lock(state->sessionsMutex);
                for (const auto& weak : state->sessions)
                    if (auto session = weak.lock()) open.push_back(session);
            }
            for (auto& session : open) session->Close("server shutting down");
            // Other nodes stop sending joiners here at once, not when the entries time out.
            if (state->directory) state->directory->Withdraw();
            // Give the close handshakes a moment, then stop the threads.
            auto timer = std::make_shared<net::steady_timer>(*state->ioc, std::chrono::milliseconds(500));
            // The handler holds its own timer, which would otherwise be destroyed, and so
            // cancelled, when this block ends. Stopping the io_context makes every run call
            // return, and that releases Wait.
            timer->async_wait([state, timer](const beast::error_code&) { state->ioc->stop(); });
        });
    });
}

// Blocks until Shutdown has stopped the io_context. Joined threads are skipped, so the destructor
// can call it again after the owner has. It must not run on one of the server's own threads, which
// cannot join itself.
void RealtimeServer::Wait() {
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

// Call it once: spdlog throws when a logger name is registered twice. A level name it does not
// know turns logging off.
void ConfigureLogging(const std::string& level) {
    auto logger = spdlog::stderr_logger_mt("vantor-realtime");
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l %v");
    logger->set_level(spdlog::level::from_str(level));
    // Flushes from info upwards, so those lines are not left in a buffer if the process dies.
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(logger);
}

}  // namespace vantor::realtime
