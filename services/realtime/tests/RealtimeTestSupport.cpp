/*
 * Runs the room server inside the test process, redis-server as a child process, and a WebSocket
 * client that blocks its caller. Each client receive goes through Next, which drives the client's
 * own io_context until a frame, an error or the timeout. Await, Call and ClosedWithin loop over
 * Next and drop frames that do not match, so an event skipped by one is lost to the others. A
 * timeout in Next ends the connection, so after a wait that ran out the client cannot be read
 * again.
 */
#include "RealtimeTestSupport.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <gtest/gtest.h>

#include "common/RealtimeToken.h"
#include "common/Resp.h"

namespace vantor::realtime::testing {

namespace net = boost::asio;
namespace beast = boost::beast;

// Times are whole seconds since the epoch. A negative expiresIn yields a token that has already
// expired.
std::string TokenFor(const std::string& account, std::int64_t expiresIn, const std::string& app, const std::string& secret) {
    auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return common::SignRealtimeToken({account, app, now, now + expiresIn}, secret);
}

RealtimeConfig TestServer::Defaults() {
    RealtimeConfig config;
    // Port 0 lets the system pick a free port; the constructor reads the real one back after the
    // start.
    config.listenPort = 0;
    config.assetsDir = VANTOR_ASSETS_DIR;
    config.threads = 2;
    config.idleTimeoutMs = 1000;
    config.rejoinGraceMs = 1500;
    config.messagesPerSecond = 200;
    config.messageBurst = 100;
    return config;
}

TestServer::TestServer(RealtimeConfig config) {
    auto started = RealtimeServer::Start(config, kSecret);
    if (!started) throw std::runtime_error(started.error().message);
    server = std::move(*started);
    port = server->Port();
}

std::string RedisProcess::Executable() {
    std::vector<std::string> dirs;
    if (const char* path = std::getenv("PATH")) {
        std::string all = path;
        // With "/a:/b" the size is 5: the first pass takes "/a" and moves to 3, the second finds
        // no colon, takes "/b" and moves to 6, which ends the loop.
        for (std::size_t from = 0; from <= all.size();) {
            std::size_t colon = all.find(':', from);
            if (colon == std::string::npos) colon = all.size();
            dirs.push_back(all.substr(from, colon - from));
            from = colon + 1;
        }
    }
    // Added last, so a redis-server on PATH is preferred.
    dirs.push_back("/usr/bin");
    dirs.push_back("/usr/sbin");
    for (const std::string& dir : dirs) {
        if (dir.empty()) continue;
        std::filesystem::path candidate = std::filesystem::path(dir) / "redis-server";
        if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return "";
}

RedisProcess::RedisProcess() {
    std::string executable = Executable();
    if (executable.empty()) throw std::runtime_error("redis-server is not installed");
    {
        // A free port: bound here, then handed over (a race with another process is unlikely).
        net::io_context ioc;
        // The acceptor must be gone before Launch, or redis-server could not bind the port; the
        // enclosing block sees to that.
        net::ip::tcp::acceptor probe(ioc, net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
        port_ = probe.local_endpoint().port();
    }
    // mkdtemp replaces the X characters in place, so afterwards the string holds the name of the
    // created directory.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-redis-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    dir_ = pattern;
    Launch();
}

// The port and directory are kept, so an address from Uri() taken earlier still reaches the new
// process.
void RedisProcess::Restart() {
    Kill();
    Launch();
}

void RedisProcess::Launch() {
    std::string executable = Executable();
    std::vector<std::string> args{executable, "--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "",
                                  "--appendonly", "no", "--dir", dir_, "--logfile", ""};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, STDOUT_FILENO);
        dup2(devnull, STDERR_FILENO);
        execv(argv[0], argv.data());
        // _exit skips the exit handlers and stream buffers inherited from the test process. The
        // parent notices a failed exec only as a missing PING answer.
        _exit(127);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        try {
            // Until the server listens, the connect inside Command throws; that counts as not
            // ready yet and is tried again after 20 ms.
            if (Command({"PING"}) == "PONG") return;
        } catch (const std::exception&) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // A destructor does not run when its constructor throws, so the child has to be ended here.
    Kill();
    throw std::runtime_error("redis-server did not answer on port " + std::to_string(port_));
}

RedisProcess::~RedisProcess() {
    // The process must end before its directory is removed. The error_code overload keeps a failed
    // removal from throwing out of the destructor.
    Kill();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void RedisProcess::Kill() {
    // Makes a second call harmless. Without it, kill with pid -1 would signal every process this
    // user may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    // Waiting reaps the child and ensures it is gone before Launch binds the same port again.
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

std::string RedisProcess::Command(const std::vector<std::string>& words) const {
    net::io_context ioc;
    net::ip::tcp::socket socket(ioc);
    socket.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port_));
    std::vector<std::string_view> views(words.begin(), words.end());
    net::write(socket, net::buffer(common::RespCommand(views)));
    std::string in;
    common::RespReply reply;
    std::ptrdiff_t used = 0;
    char chunk[4096];
    // Zero means the reply is still incomplete, so more bytes are appended and parsing starts
    // over; a negative result means malformed input. If the server closes first, read_some throws.
    while ((used = common::ParseRespReply(in, reply)) == 0) {
        std::size_t n = socket.read_some(net::buffer(chunk));
        in.append(chunk, n);
    }
    if (used < 0) throw std::runtime_error("not RESP");
    if (reply.type == ':') return std::to_string(reply.integer);
    if (reply.type == '*') {
        std::string joined;
        for (const auto& item : reply.items) joined += (joined.empty() ? "" : "\n") + std::string(item.text);
        return joined;
    }
    return std::string(reply.text);
}

// Blocks until the WebSocket handshake is done and throws if it fails. The protocol's own connect
// op is left to Connect.
WsClient::WsClient(std::uint16_t port) : ws_(ioc_) {
    beast::get_lowest_layer(ws_).connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    ws_.handshake("127.0.0.1", "/");
    ws_.text(true);
}

WsClient::~WsClient() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
}

void WsClient::SendText(const std::string& text) {
    beast::error_code ec;
    // The error is dropped because tests also write to connections the server may have closed; the
    // close shows up on the next read.
    ws_.write(net::buffer(text), ec);
}

void WsClient::SendBinary(const std::string& bytes) {
    beast::error_code ec;
    ws_.binary(true);
    ws_.write(net::buffer(bytes), ec);
    // The message type stays set on the stream, so it must go back to text for later sends.
    ws_.text(true);
}

std::optional<Json> WsClient::Next(std::chrono::milliseconds timeout) {
    if (closed_) return std::nullopt;
    beast::flat_buffer buffer;
    std::optional<Json> result;
    bool done = false;
    // The handler writes to locals of this call by reference, so Next must not return before it
    // has run.
    ws_.async_read(buffer, [&](beast::error_code ec, std::size_t) {
        done = true;
        if (ec) closed_ = serverClosed_ = true;
        // Only a received close frame gives this error; a reset sets just the two flags above.
        // Invalid JSON becomes a discarded value instead of an exception.
        if (ec == beast::websocket::error::closed) closeFrame_ = true;
        else result = Json::parse(beast::buffers_to_string(buffer.data()), nullptr, false);
    });
    // A context that ran out of work stays stopped, and run_for would return at once without this.
    ioc_.restart();
    ioc_.run_for(timeout);
    if (!done) {
        // A read cannot be abandoned halfway on a WebSocket stream: close rather than desync.
        // A cancel reaches only the socket operation pending at that moment; one that lands
        // while the read is answering a ping misses it, and the read would then wait forever
        // for a frame between the server's pings. So cancel until the read has given up.
        serverClosed_ = false;
        while (!done) {
            beast::get_lowest_layer(ws_).cancel();
            ioc_.restart();
            ioc_.run_for(std::chrono::milliseconds(100));
        }
        // The cancelled read went through the handler, which set this to true. It is reset because
        // the client gave up, not the server.
        serverClosed_ = false;
        closed_ = true;
        return std::nullopt;
    }
    return result;
}

std::optional<Json> WsClient::Await(const std::string& name, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // Each pass gets only the time left: with 3000 ms and an unrelated frame after 1000, the
        // next wait is at most 2000.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        auto frame = Next(left);
        if (!frame) return std::nullopt;
        if (frame->value("reply", "") == name || frame->value("ev", "") == name) return frame;
    }
    return std::nullopt;
}

Json WsClient::Call(Json message) {
    int id = nextId_++;
    message["id"] = id;
    SendJson(message);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline) {
        auto frame = Next(std::chrono::milliseconds(3000));
        // Next returns nothing for a timeout as well as a close, so "closed" covers both.
        // "timeout" is returned only when other frames kept arriving past the deadline.
        if (!frame) return Json{{"closed", true}};
        // Events carry no "reply", and the id rules out a late answer to an earlier call.
        if (frame->contains("reply") && (*frame)["id"] == id) return *frame;
    }
    return Json{{"timeout", true}};
}

bool WsClient::ClosedWithin(std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!closed_) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        Next(left);
    }
    // False when the client itself ended the connection, through Drop or an earlier timeout.
    return serverClosed_;
}

Json WsClient::Connect(const std::string& account, const std::string& version) {
    return Call({{"op", "connect"}, {"v", 1}, {"appId", kApp}, {"version", version}, {"token", TokenFor(account)}});
}

void WsClient::Drop() {
    beast::error_code ignored;
    beast::get_lowest_layer(ws_).socket().close(ignored);
    // serverClosed_ stays as it was, so a drop does not count as a close by the server, and Next
    // returns at once without touching the closed socket.
    closed_ = true;
}

}  // namespace vantor::realtime::testing
