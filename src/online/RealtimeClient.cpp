/*
 * Carries a JSON request and reply protocol over one WebSocket at a time, split between a worker
 * thread that owns the socket and a main-loop side that owns the session state. A request gets an
 * id, waits in a table and is queued for writing; its answer comes back as text, is posted to the
 * main loop, matched by id and given to the waiting callback, while server events update the room
 * copy and then go to the listener. Both sides share only a connection number, which tags work in
 * either direction so that leftovers of an older socket are dropped. Connect has to succeed before
 * other requests, which otherwise fail with NotConnected. Room name, node address and move and
 * turn numbers outlive a closed connection, because the next connect and rejoin are built from
 * them.
 */
#include "online/RealtimeClient.h"

#include <deque>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <spdlog/spdlog.h>

#include "platform/core/MainThreadQueue.h"

namespace vantor {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Json = nlohmann::json;

namespace {

// A redirect leads to the room's node, which holds it; a second one in a row would be a
// directory that changed under us, and more would be a loop.
constexpr int kMaxRedirects = 2;

// Takes the message before the code, the reverse of the order in the status it fills, so that
// failures found on this side can leave the code out.
RealtimeStatus Failure(RealtimeError error, std::string message, std::string code = {}) {
    return {error, std::move(code), std::move(message)};
}

struct Endpoint {
    std::string host, port, path;
};

std::optional<Endpoint> ParseUrl(const std::string& url) {
    const std::string scheme = "ws://";
    if (url.rfind(scheme, 0) != 0) return std::nullopt;
    std::string rest = url.substr(scheme.size());
    Endpoint endpoint;
    const auto slash = rest.find('/');
    endpoint.path = slash == std::string::npos ? "/" : rest.substr(slash);
    rest = rest.substr(0, slash);
    const auto colon = rest.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == rest.size()) return std::nullopt;
    endpoint.host = rest.substr(0, colon);
    endpoint.port = rest.substr(colon + 1);
    return endpoint;
}

}  // namespace

// The socket side: runs on its own thread, reports to the main loop through `report`.
struct RealtimeClient::Worker {
    // State of one connection attempt, never reused for another. Each asynchronous handler holds a
    // shared_ptr to it, so the stream and its buffers outlive a replacement in socket_ until the
    // last handler has run.
    struct Socket {
        explicit Socket(net::io_context& io) : ws(io) {}
        std::uint64_t id = 0;
        websocket::stream<beast::tcp_stream> ws;
        beast::flat_buffer buffer;
        std::deque<std::string> out;
        bool open = false, writing = false, closed = false;
    };

    using Report = std::function<void(std::function<void(RealtimeClient&)>)>;

    // The thread starts running handlers while the constructor is still finishing, which works
    // because thread_ is declared, and so initialised, after every member those handlers use.
    explicit Worker(Report report) : report_(std::move(report)), thread_([this] { io_.run(); }) {}
    ~Worker() {
        // Stop outright: the stream's ping timer would otherwise keep the worker up until it fires.
        net::post(io_, [this] {
            if (socket_) Abort(*socket_);
            io_.stop();
        });
        thread_.join();
    }

    // Replaces the current socket, then chains resolve, connect and handshake, each started from
    // the handler of the one before. A failure at one of these steps goes through Fail and reaches
    // the client as OnClosed with this id.
    void Open(std::uint64_t id, Endpoint endpoint) {
        net::post(io_, [this, id, endpoint = std::move(endpoint)] {
            if (socket_) Abort(*socket_);
            socket_ = std::make_shared<Socket>(io_);
            socket_->id = id;
            auto socket = socket_;
            // The handler holds the resolver as well, since destroying a resolver cancels its
            // pending lookup.
            auto resolver = std::make_shared<net::ip::tcp::resolver>(io_);
            resolver->async_resolve(endpoint.host, endpoint.port,
                                    [this, socket, resolver, endpoint](beast::error_code ec, net::ip::tcp::resolver::results_type results) {
                // Each step checks whether the socket was dropped meanwhile (a resolve cannot be cut short).
                if (socket->closed) return;
                if (ec) return Fail(socket, "resolve: " + ec.message());
                // This deadline covers the TCP connect only. It is lifted again once connected,
                // because the WebSocket stream then keeps its own timeouts and a leftover deadline
                // would cut a healthy session.
                beast::get_lowest_layer(socket->ws).expires_after(std::chrono::seconds(10));
                beast::get_lowest_layer(socket->ws).async_connect(results, [this, socket, endpoint](beast::error_code ec, auto) {
                    if (socket->closed) return;
                    if (ec) return Fail(socket, "connect: " + ec.message());
                    beast::get_lowest_layer(socket->ws).expires_never();
                    // Our own pings notice a server that vanished without closing (a lost network).
                    websocket::stream_base::timeout timeouts{std::chrono::seconds(10), std::chrono::seconds(15), true};
                    // Ten seconds for the handshake, fifteen of silence before the connection
                    // counts as dead, and keep-alive pings on. Has to be set before the handshake
                    // starts for the first value to apply to it.
                    socket->ws.set_option(timeouts);
                    // A larger message makes the read fail, which ends the connection through Fail
                    // instead of letting the buffer grow further.
                    socket->ws.read_message_max(kMaxIncomingMessage);
                    socket->ws.text(true);
                    socket->ws.async_handshake(endpoint.host, endpoint.path, [this, socket](beast::error_code ec) {
                        if (socket->closed) return;
                        if (ec) return Fail(socket, "handshake: " + ec.message());
                        // Write does nothing until this is set, so it comes before the Write
                        // below, which sends whatever was queued in the meantime. OnOpened is
                        // reported before the first Read, so it is posted ahead of any text from
                        // this socket.
                        socket->open = true;
                        const auto id = socket->id;
                        report_([id](RealtimeClient& client) { client.OnOpened(id, {}); });
                        Write(socket);
                        Read(socket);
                    });
                });
            });
        });
    }

    void Send(std::uint64_t id, std::string text) {
        net::post(io_, [this, id, text = std::move(text)]() mutable {
            // Text for a socket that was replaced or closed is dropped without a report; the
            // client fails the waiting replies itself in OnClosed.
            if (!socket_ || socket_->id != id || socket_->closed) return;
            // Appending to a deque leaves its existing elements in place, so the front string
            // stays valid for a write that is still reading from it.
            socket_->out.push_back(std::move(text));
            Write(socket_);
        });
    }

    void Close(std::uint64_t id) {
        // The id check keeps a late close of an old socket from hitting its successor. No report
        // follows, so the caller does its own clean-up.
        net::post(io_, [this, id] {
            if (socket_ && socket_->id == id) Abort(*socket_);
        });
    }

private:
    // Keeps exactly one read pending by starting the next from the handler of the last. After an
    // Abort the pending read completes with an error, Fail sees the closed flag, and the loop ends
    // quietly.
    void Read(const std::shared_ptr<Socket>& socket) {
        socket->ws.async_read(socket->buffer, [this, socket](beast::error_code ec, std::size_t) {
            if (ec) return Fail(socket, ec == websocket::error::closed ? "closed by the server" : ec.message());
            std::string text = beast::buffers_to_string(socket->buffer.data());
            // The next read appends to this buffer, so without emptying it each message would
            // arrive glued to the ones before.
            socket->buffer.consume(socket->buffer.size());
            const auto id = socket->id;
            report_([id, text = std::move(text)](RealtimeClient& client) { client.OnText(id, text); });
            Read(socket);
        });
    }

    // The stream allows one write at a time, so `writing` holds the others back in `out`. With A
    // and B queued, A stays at the front until its write completes, since the stream reads from
    // that string; then it is popped and this call sends B.
    void Write(const std::shared_ptr<Socket>& socket) {
        if (!socket->open || socket->writing || socket->closed || socket->out.empty()) return;
        socket->writing = true;
        socket->ws.async_write(net::buffer(socket->out.front()), [this, socket](beast::error_code ec, std::size_t) {
            socket->writing = false;
            if (ec) return Fail(socket, "write: " + ec.message());
            socket->out.pop_front();
            Write(socket);
        });
    }

    // A broken connection usually fails both the pending read and the pending write. The first one
    // closes the socket and reports; the second finds it closed and returns, so the client hears
    // of the loss once.
    void Fail(const std::shared_ptr<Socket>& socket, std::string why) {
        if (socket->closed) return;
        Abort(*socket);
        const auto id = socket->id;
        report_([id, why = std::move(why)](RealtimeClient& client) {
            client.OnClosed(id, Failure(RealtimeError::Unreachable, why));
        });
    }

    // Drops the socket at once: a close handshake could keep the worker waiting on a dead peer.
    static void Abort(Socket& socket) {
        // Set before closing, because the operations the close cancels check this flag in their
        // handlers. Shutdown errors are ignored, as the socket may never have connected or may
        // have been aborted already.
        socket.closed = true;
        beast::error_code ignored;
        beast::get_lowest_layer(socket.ws).socket().shutdown(net::ip::tcp::socket::shutdown_both, ignored);
        beast::get_lowest_layer(socket.ws).close();
    }

    Report report_;
    net::io_context io_;
    // Keeps run() from returning while nothing is pending; without it the thread could end before
    // the first Open.
    net::executor_work_guard<net::io_context::executor_type> work_ = net::make_work_guard(io_);
    std::shared_ptr<Socket> socket_;  // the current one; touched on the worker thread only
    std::thread thread_;              // last: starts once the members above exist
};

// The worker gets a weak pointer to a cell holding `this`, not `this` itself. Reports are locked
// and run on the main loop, so one still queued when the client is destroyed finds the cell gone
// and does nothing.
RealtimeClient::RealtimeClient(std::shared_ptr<MainThreadQueue> mainThread) : mainThread_(std::move(mainThread)) {
    auto alive = std::make_shared<RealtimeClient*>(this);
    alive_ = alive;
    std::weak_ptr<RealtimeClient*> weak = alive;
    worker_ = std::make_unique<Worker>([queue = mainThread_, weak](std::function<void(RealtimeClient&)> task) {
        queue->Post([weak, task = std::move(task)] {
            if (auto client = weak.lock()) task(**client);
        });
    });
}

// Connect and Call send failures they find on the spot through here, so the reply runs after they
// have returned, as it would for an answer from the network.
void RealtimeClient::Later(std::function<void()> task) {
    mainThread_->Post([weak = std::weak_ptr<RealtimeClient*>(alive_), task = std::move(task)] {
        if (weak.lock()) task();
    });
}

RealtimeClient::~RealtimeClient() {
    // The queue runs on this thread too, so once `alive_` is gone no queued report can run.
    alive_.reset();
    // Blocks until the worker thread has ended. Replies still waiting are destroyed with the
    // client without being called.
    worker_.reset();
}

void RealtimeClient::Connect(const std::string& url, const std::string& appId, const std::string& version,
                             const std::string& token, Reply<ConnectResult> reply) {
    const auto endpoint = ParseUrl(url);
    if (!endpoint) {
        Later([reply = std::move(reply), url] { reply(Failure(RealtimeError::Unreachable, "not a ws:// address: " + url), {}); });
        return;
    }
    // Runs to completion before any new state is set: the old session's waiting replies fail now,
    // inside this call, and cannot be mistaken for those of the new one.
    if (socketOpen_) Disconnect();
    // The room kept for a rejoin lives on another node: go there, and back to the address
    // asked for when that node cannot be reached.
    std::string target = url;
    // With a room kept on node B and a call for node A, the target becomes B. During a redirect
    // hop the address given is already the right node, so roomUrl_, which may name the node being
    // left, must not override it.
    if (!lastRoomName_.empty() && !roomUrl_.empty() && roomUrl_ != url && !hopping_) {
        target = roomUrl_;
        if (!ParseUrl(target)) target = url;
    }
    // Stores the node really used, not the one asked for, because JoinCall copies it into roomUrl_
    // as the room's address.
    url_ = target;
    appId_ = appId;
    version_ = version;
    token_ = token;
    if (target != url) {
        spdlog::info("realtime: connecting to the node of room {} at {}", lastRoomName_, target);
        reply = [this, url, reply = std::move(reply)](const RealtimeStatus& status, const ConnectResult& result) {
            if (status.error != RealtimeError::Unreachable) return reply(status, result);
            // Cleared before connecting again so that the second call takes `url` itself;
            // otherwise it would pick the unreachable node once more and go round forever. Other
            // outcomes, a refusal included, go straight to the caller.
            roomUrl_.clear();
            Connect(url, appId_, version_, token_, reply);
        };
    }
    // OnClosed raises the number too, so a first connection is 1, its end makes the current number
    // 2, and the next connection is 3. A report tagged 1 matches neither of the later values.
    ++connection_;
    socketOpen_ = true;
    connectReply_ = std::move(reply);
    // Built now but sent by OnOpened, once the handshake is done. Id 0 cannot clash with Call,
    // whose ids start at 1, and the answer is recognised by its name rather than its id.
    pendingConnect_ = Json{{"op", "connect"}, {"id", 0}, {"v", 1}, {"appId", appId}, {"version", version}, {"token", token}}.dump();
    worker_->Open(connection_, *ParseUrl(target));
}

void RealtimeClient::Disconnect() {
    if (!socketOpen_) return;
    worker_->Close(connection_);
    // The worker closes without reporting, so the end of the session is handled here directly:
    // waiting replies and the listener run before Disconnect returns.
    OnClosed(connection_, Failure(RealtimeError::Unreachable, "disconnected"));
}

// An open socket is not yet a session: connected_ stays false until HandleReply sees the connect
// request accepted, and Call refuses to send until then.
void RealtimeClient::OnOpened(std::uint64_t connection, const RealtimeStatus&) {
    if (connection != connection_) return;
    worker_->Send(connection_, std::move(pendingConnect_));
    // A moved-from string holds an unspecified value, so it is emptied explicitly.
    pendingConnect_.clear();
}

// Single exit for a session, whether it ends by Disconnect, a worker failure or an unreadable
// connect reply. The guard lets it act once per connection. The room goes, but lastRoomName_,
// roomUrl_, lastSeq_ and lastTurn_ are left alone for Connect and Rejoin.
void RealtimeClient::OnClosed(std::uint64_t connection, const RealtimeStatus& status) {
    if (connection != connection_ || !socketOpen_) return;
    spdlog::info("realtime connection ended: {}", status.message);
    worker_->Close(connection_);
    socketOpen_ = false;
    ++connection_;  // later reports of the old socket are stale
    // Take everything first: a callback below may connect again and must find a clean slate.
    auto connectReply = std::move(connectReply_);
    connectReply_ = nullptr;
    auto pending = std::move(pending_);
    pending_.clear();
    const bool wasConnected = connected_;
    connected_ = false;
    room_.reset();
    actor_ = 0;
    for (auto& [id, onReply] : pending) onReply(status, Json());
    if (connectReply) connectReply(status, {});
    // A connection that was never accepted is reported through its connect reply alone. During a
    // redirect hop the listener stays silent, and FollowRedirect tells it if the hop fails.
    if (wasConnected && !hopping_ && listener_.onDisconnected) listener_.onDisconnected(status);
}

void RealtimeClient::Call(Json message, OnReply onReply) {
    if (!connected_) {
        Later([onReply = std::move(onReply)] { onReply(Failure(RealtimeError::NotConnected, "not connected"), Json()); });
        return;
    }
    const int id = nextId_++;
    message["id"] = id;
    // Invalid UTF-8 in a string would make a plain dump throw; this handler puts the replacement
    // character in its place.
    std::string text = message.dump(-1, ' ', false, Json::error_handler_t::replace);
    // Measured on the serialised text, id included: 4096 bytes pass, 4097 do not. The reply is
    // registered only after this check, so a refused message leaves no entry behind in pending_.
    if (text.size() > kMaxOutgoingFrame) {
        Later([onReply = std::move(onReply), size = text.size()] {
            onReply(Failure(RealtimeError::TooBig, "message of " + std::to_string(size) + " bytes"), Json());
        });
        return;
    }
    pending_[id] = std::move(onReply);
    worker_->Send(connection_, std::move(text));
}

// Calling an empty std::function throws, so an omitted callback is swapped for one that does
// nothing and the senders below can call it unchecked.
RealtimeApi::Done RealtimeClient::Quiet(Done done) {
    return done ? std::move(done) : [](const RealtimeStatus&) {};
}

void RealtimeClient::OnText(std::uint64_t connection, const std::string& text) {
    if (connection != connection_) return;
    const Json message = Json::parse(text, nullptr, false);
    if (message.is_discarded() || !message.is_object()) {
        spdlog::warn("realtime: ignored a message that is not a JSON object ({} bytes)", text.size());
        return;
    }
    // The handlers read fields with at() and get(), which throw when one is missing or of the
    // wrong type. Catching here gives up that one message and keeps the connection.
    try {
        if (message.contains("reply")) HandleReply(message);
        else if (message.contains("ev")) HandleEvent(message);
        else spdlog::warn("realtime: ignored a message that is neither a reply nor an event");
    } catch (const Json::exception& error) {
        spdlog::warn("realtime: ignored a malformed message: {}", error.what());
    }
}

void RealtimeClient::HandleReply(const Json& message) {
    const auto& name = message.at("reply").get_ref<const std::string&>();
    const bool ok = message.at("ok").get<bool>();
    RealtimeStatus status;
    if (!ok) {
        const std::string code = message.value("error", std::string("unknown"));
        // The server's own code is kept beside the broader error, and JoinCall depends on it: a
        // joinRoom answered with "redirect" becomes Refused with code "redirect" and the message
        // "joinRoom refused: redirect".
        status = Failure(code == "unauthorised" ? RealtimeError::Unauthorised : RealtimeError::Refused,
                         name + " refused: " + code, code);
    }
    if (name == "connect") {
        if (!connectReply_) return;
        ConnectResult result;
        if (ok) {
            try {
                result.accountId = message.at("accountId").get<std::string>();
                if (message.contains("rejoin")) result.rejoinRoom = message.at("rejoin").at("room").get<std::string>();
            } catch (const Json::exception& error) {
                // Not a session we can use: end it, which fails the connect.
                spdlog::warn("realtime: an unreadable connect reply: {}", error.what());
                OnClosed(connection_, Failure(RealtimeError::Unreachable, "unreadable connect reply"));
                return;
            }
            // Set before the reply runs, so the callback can join a room straight away without
            // being told NotConnected.
            connected_ = true;
        }
        // Moved out first because the callback may call Connect, which stores a new reply in the
        // same member.
        auto reply = std::move(connectReply_);
        connectReply_ = nullptr;
        reply(status, result);
        return;
    }
    const auto found = pending_.find(message.at("id").get<int>());
    if (found == pending_.end()) {
        spdlog::warn("realtime: ignored a reply nobody asked for ({})", name);
        return;
    }
    // Taken out of the table before it runs: the callback may end the connection, which clears
    // pending_, or send further requests.
    auto onReply = std::move(found->second);
    pending_.erase(found);
    onReply(status, message);
}

RealtimeRoom ParseRealtimeRoom(const Json& json) {
    RealtimeRoom room;
    room.name = json.at("name").get<std::string>();
    room.maxPlayers = json.at("maxPlayers").get<int>();
    room.open = json.at("open").get<bool>();
    room.visible = json.at("visible").get<bool>();
    room.lobbyProps = json.value("lobbyProps", std::vector<std::string>{});
    room.props = json.value("props", Json::object());
    // value() accepts any type when the key is present, so an array would get through. The rest of
    // the class looks up, sets and erases props by key, which needs an object.
    if (!room.props.is_object()) throw Json::type_error::create(302, "props is not an object", nullptr);
    room.turnDuration = json.at("turnDuration").get<int>();
    room.master = json.at("master").get<int>();
    for (const auto& player : json.at("players"))
        room.players.push_back({player.at("actor").get<int>(), player.at("account").get<std::string>(),
                                player.value("active", true)});
    return room;
}

// Shared by every request that ends in a room, whichever op it sends. Redirects are counted in
// `hops`: the first two are followed, raising it from 0 to 1 and then 2, and a third is refused.
void RealtimeClient::JoinCall(Json message, Reply<RealtimeRoom> reply, int hops) {
    Call(std::move(message), [this, reply = std::move(reply), hops](const RealtimeStatus& status, const Json& message) {
        if (!status.ok() && status.code == "redirect" && message.is_object()) {
            const Json url = message.value("url", Json()), room = message.value("room", Json());
            if (hops < kMaxRedirects && url.is_string() && room.is_string() && ParseUrl(url.get<std::string>()))
                return FollowRedirect(url.get<std::string>(), room.get<std::string>(), reply, hops + 1);
            spdlog::warn("realtime: a redirect not followed ({} hops): {}", hops, message.dump());
            return reply(Failure(RealtimeError::Refused, "redirect not followed", "redirect"), {});
        }
        if (!status.ok()) return reply(status, {});
        // Parsed into a local first, so an unreadable answer leaves room_ and actor_ as they were.
        RealtimeRoom room;
        try {
            room = ParseRealtimeRoom(message.at("room"));
            actor_ = message.at("actor").get<int>();
        } catch (const Json::exception& error) {
            spdlog::warn("realtime: a join reply without a readable room: {}", error.what());
            return reply(Failure(RealtimeError::Unreachable, "unreadable room"), {});
        }
        // Has to come before the name is overwritten. Entering the same room again keeps the
        // numbers, which is what lets HandleEvent skip moves already heard.
        if (room.name != lastRoomName_) lastSeq_ = lastTurn_ = 0;  // move and turn numbers are per room
        lastRoomName_ = room.name;
        roomUrl_ = url_;
        room_ = room;
        reply(status, room);
    });
}

void RealtimeClient::FollowRedirect(const std::string& url, const std::string& room, Reply<RealtimeRoom> reply, int hops) {
    spdlog::info("realtime: room {} is on {}; following", room, url);
    // Must be set before Disconnect, as it both silences the listener for the closing session and
    // stops Connect from turning to the old room's node. Other requests still waiting on the old
    // session do fail with Unreachable.
    hopping_ = true;
    Disconnect();
    Connect(url, appId_, version_, token_, [this, room, reply, hops](const RealtimeStatus& status, const ConnectResult&) {
        hopping_ = false;
        // The new session was never accepted, so OnClosed would not have told the listener;
        // without this call it would not learn that the old session ended.
        if (!status.ok()) {
            // The session is gone: the listener hears of it as of any lost connection.
            if (listener_.onDisconnected) listener_.onDisconnected(status);
            return reply(status, {});
        }
        // Joins by the name from the redirect whatever the first request was, even a create or a
        // random join, and carries the hop count on.
        JoinCall({{"op", "joinRoom"}, {"name", room}}, reply, hops);
    });
}

void RealtimeClient::JoinLobby(Reply<std::vector<RealtimeLobbyRoom>> reply) {
    Call({{"op", "joinLobby"}}, [reply = std::move(reply)](const RealtimeStatus& status, const Json& message) {
        std::vector<RealtimeLobbyRoom> rooms;
        if (status.ok()) {
            try {
                for (const auto& room : message.at("rooms"))
                    rooms.push_back({room.at("name").get<std::string>(), room.at("players").get<int>(),
                                     room.at("maxPlayers").get<int>(), room.value("open", true),
                                     room.value("props", Json::object())});
            } catch (const Json::exception& error) {
                spdlog::warn("realtime: an unreadable lobby list: {}", error.what());
                // One unreadable entry fails the whole list, so the caller never gets a partial
                // one with a good status.
                return reply(Failure(RealtimeError::Unreachable, "unreadable lobby list"), {});
            }
        }
        reply(status, rooms);
    });
}

namespace {

// Serves twice: as the body of a createRoom message, to which CreateRoom adds the op, and nested
// under "create" in a random join. The name is left out when unset instead of being sent empty.
Json OptionsMessage(const RoomOptions& options) {
    Json message{{"maxPlayers", options.maxPlayers}, {"open", options.open},
                 {"visible", options.visible},       {"lobbyProps", options.lobbyProps},
                 {"props", options.props},           {"turnDuration", options.turnDurationSeconds}};
    if (options.name) message["name"] = *options.name;
    return message;
}

}  // namespace

void RealtimeClient::CreateRoom(const RoomOptions& options, Reply<RealtimeRoom> reply) {
    Json message = OptionsMessage(options);
    message["op"] = "createRoom";
    JoinCall(std::move(message), std::move(reply));
}

void RealtimeClient::JoinRandomRoom(const Json& expectedProps, Reply<RealtimeRoom> reply) {
    JoinCall({{"op", "joinRandom"}, {"expected", expectedProps.is_object() ? expectedProps : Json::object()}},
             std::move(reply));
}

void RealtimeClient::JoinRandomOrCreateRoom(const Json& expectedProps, const RoomOptions& options,
                                            Reply<RealtimeRoom> reply) {
    JoinCall({{"op", "joinRandom"},
              {"expected", expectedProps.is_object() ? expectedProps : Json::object()},
              {"create", OptionsMessage(options)}},
             std::move(reply));
}

void RealtimeClient::JoinRoom(const std::string& name, Reply<RealtimeRoom> reply) {
    JoinCall({{"op", "joinRoom"}, {"name", name}}, std::move(reply));
}

// Tells the server how far this client got. After move 7 and turn 3 in room "a", rejoining "a"
// sends 7 and 3, while rejoining "b" sends 0 and 0.
void RealtimeClient::Rejoin(const std::string& roomName, Reply<RealtimeRoom> reply) {
    // A rejoin into another room than the one the numbers belong to starts from the first move.
    const bool same = roomName == lastRoomName_;
    JoinCall({{"op", "rejoin"}, {"room", roomName}, {"lastSeq", same ? lastSeq_ : 0}, {"lastTurn", same ? lastTurn_ : 0}},
             std::move(reply));
}

// Leaves room_ untouched even on success; the local copy changes when the "props" event is
// handled. Flags that were not given are omitted from the message.
void RealtimeClient::SetRoomProperties(const Json& props, std::optional<bool> open, std::optional<bool> visible, Done done) {
    Json message{{"op", "setProps"}, {"props", props.is_object() ? props : Json::object()}};
    if (open) message["open"] = *open;
    if (visible) message["visible"] = *visible;
    Call(std::move(message), [done = Quiet(std::move(done))](const RealtimeStatus& status, const Json&) { done(status); });
}

void RealtimeClient::LeaveRoom(Done done) {
    Call({{"op", "leave"}}, [this, done = Quiet(std::move(done))](const RealtimeStatus& status, const Json&) {
        // Clears what a dropped connection would keep, so a later Connect is not diverted to this
        // room's node. A refused leave changes nothing.
        if (status.ok()) {
            room_.reset();
            actor_ = 0;
            lastRoomName_.clear();
            roomUrl_.clear();
            lastSeq_ = 0;
            lastTurn_ = 0;
        }
        done(status);
    });
}

void RealtimeClient::RaiseEvent(std::uint8_t code, const Json& content, bool reliable, Done done) {
    Call({{"op", "raise"}, {"code", code}, {"content", content}, {"reliable", reliable}},
         [done = Quiet(std::move(done))](const RealtimeStatus& status, const Json&) { done(status); });
}

// Read from the room's properties, where HandleEvent writes it when a turn begins. Outside a room,
// or when "Turn" is missing or not an integer, the answer is 0.
int RealtimeClient::turn() const {
    if (!room_) return 0;
    const auto found = room_->props.find("Turn");
    return found != room_->props.end() && found->is_number_integer() ? found->get<int>() : 0;
}

void RealtimeClient::BeginTurn(Done done) {
    Call({{"op", "beginTurn"}}, [done = Quiet(std::move(done))](const RealtimeStatus& status, const Json&) { done(status); });
}

void RealtimeClient::SendMove(int turnNumber, const std::string& content, bool finished, Done done) {
    Call({{"op", "move"}, {"turn", turnNumber}, {"content", content}, {"finished", finished}},
         [done = Quiet(std::move(done))](const RealtimeStatus& status, const Json&) { done(status); });
}

void RealtimeClient::HandleEvent(const Json& message) {
    const auto& name = message.at("ev").get_ref<const std::string&>();
    // Handled ahead of the room check, so a verdict reaches the listener even when no room is
    // held.
    if (name == "verdict") {
        if (listener_.onVerdict) listener_.onVerdict(message);
        return;
    }
    if (!room_) {
        spdlog::warn("realtime: ignored \"{}\" outside a room", name);
        return;
    }
    // Refers into room_, so each branch calls the listener last: a listener may disconnect, which
    // resets room_ and leaves this reference dangling.
    RealtimeRoom& room = *room_;
    if (name == "playerEntered") {
        RealtimePlayer player{message.at("actor").get<int>(), message.at("account").get<std::string>(), true};
        room.players.push_back(player);
        if (listener_.onPlayerEntered) listener_.onPlayerEntered(player);
    } else if (name == "playerLeft") {
        const int actor = message.at("actor").get<int>();
        const bool inactive = message.at("inactive").get<bool>();
        // An inactive player keeps a place in the list with active set to false, so that
        // "playerReturned" can find the entry; otherwise the player is removed and the loop below
        // matches nobody.
        std::erase_if(room.players, [&](const RealtimePlayer& p) { return p.actor == actor && !inactive; });
        for (auto& player : room.players)
            if (player.actor == actor) player.active = false;
        if (listener_.onPlayerLeft) listener_.onPlayerLeft(actor, inactive);
    } else if (name == "playerReturned") {
        const int actor = message.at("actor").get<int>();
        for (auto& player : room.players)
            if (player.actor == actor) player.active = true;
        if (listener_.onPlayerReturned) listener_.onPlayerReturned(actor);
    } else if (name == "master") {
        room.master = message.at("actor").get<int>();
        if (listener_.onMasterChanged) listener_.onMasterChanged(room.master);
    } else if (name == "props") {
        // Read every field before touching the room, so a bad one changes nothing.
        const Json& changed = message.at("props");
        if (!changed.is_object()) throw Json::type_error::create(302, "props is not an object", nullptr);
        const std::optional<bool> open = message.contains("open") ? std::optional(message.at("open").get<bool>()) : std::nullopt;
        const std::optional<bool> visible =
            message.contains("visible") ? std::optional(message.at("visible").get<bool>()) : std::nullopt;
        const int by = message.value("by", 0);
        // A null value deletes its key: {"a":1,"b":2} changed by {"a":null,"b":5} becomes {"b":5}.
        // The listener gets the change as sent, nulls included.
        for (const auto& [key, value] : changed.items()) {
            if (value.is_null()) room.props.erase(key);
            else room.props[key] = value;
        }
        if (open) room.open = *open;
        if (visible) room.visible = *visible;
        if (listener_.onPropertiesChanged) listener_.onPropertiesChanged(changed, by);
    } else if (name == "event") {
        const int code = message.at("code").get<int>();
        // Checked before the narrowing cast, which would turn 256 into 0 and pass it off as
        // another event.
        if (code < 0 || code > 255) throw Json::out_of_range::create(406, "event code out of range", nullptr);
        if (listener_.onEvent)
            listener_.onEvent(static_cast<std::uint8_t>(code), message.value("content", Json()), message.at("sender").get<int>());
    } else if (name == "turnBegins") {
        const int turnNumber = message.at("turn").get<int>();
        const int duration = message.at("duration").get<int>();
        const Json props = message.value("props", Json::object());
        if (!props.is_object()) throw Json::type_error::create(302, "props is not an object", nullptr);
        for (const auto& [key, value] : props.items()) room.props[key] = value;
        // Written after the loop, so the event's own turn number wins over a "Turn" among its
        // props.
        room.props["Turn"] = turnNumber;
        room.turnDuration = duration;
        lastTurn_ = turnNumber;
        if (listener_.onTurnBegins) listener_.onTurnBegins(turnNumber, duration);
    } else if (name == "move") {
        const int turnNumber = message.at("turn").get<int>();
        const int actor = message.at("actor").get<int>();
        const std::string content = message.at("content").get<std::string>();
        const bool finished = message.at("finished").get<bool>();
        const auto seq = message.at("seq").get<std::int64_t>();
        // With lastSeq_ at 7, a replayed 7 is dropped and 8 is taken. The number is stored before
        // the listener runs, so lastSequence() already includes the move being reported.
        if (seq <= lastSeq_) return;  // already heard: a rejoin replays only what we missed, but never twice
        lastSeq_ = seq;
        if (listener_.onMove) listener_.onMove(turnNumber, actor, content, finished);
    } else if (name == "playerFinished") {
        // This event and the two after it change no state here, and their fields are read only
        // when the matching listener callback is set.
        if (listener_.onPlayerFinished) listener_.onPlayerFinished(message.at("turn").get<int>(), message.at("actor").get<int>());
    } else if (name == "turnCompleted") {
        if (listener_.onTurnCompleted) listener_.onTurnCompleted(message.at("turn").get<int>());
    } else if (name == "turnTimeEnds") {
        if (listener_.onTurnTimeEnds) listener_.onTurnTimeEnds(message.at("turn").get<int>());
    } else {
        spdlog::warn("realtime: ignored an unknown event \"{}\"", name);
    }
}

}  // namespace vantor
