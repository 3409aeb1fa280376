/*
 * Runs a real backend inside the test process and talks to it over loopback sockets. A TestBackend
 * fills in a configuration, lets the test adjust it and starts the server through Restart(), which
 * tests also call to check what survives. Its requests go through Request(), which opens a new
 * connection each time; RawExchange() is for bytes that a proper HTTP client would not send. The
 * data folder lives as long as the TestBackend, so restarts share it and it is removed at the end.
 */
#include "BackendTestSupport.h"

#include "PostgresTestSupport.h"

#include <gtest/gtest.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdlib>
#include <stdexcept>

namespace vantor::backend::testing {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
using tcp = net::ip::tcp;

// Parses with exceptions turned off, so a body that is not JSON gives a value whose is_object() is
// false instead of throwing in the middle of a test.
Json HttpResult::json() const { return Json::parse(body, nullptr, false); }

HttpResult Request(std::uint16_t port, const std::string& method, const std::string& target, const std::string& body,
                   const std::string& ticket) {
    net::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    http::request<http::string_body> req{http::string_to_verb(method), target, 11};
    req.set(http::field::host, "127.0.0.1");
    if (!ticket.empty()) req.set(http::field::authorization, "Bearer " + ticket);
    if (!body.empty()) req.set(http::field::content_type, "application/json");
    req.body() = body;
    // Sets Content-Length from the body, so it has to come after the body is assigned.
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // Raised above Beast's default limit for responses, so that a large reply does not fail the
    // read.
    parser.body_limit(16 * 1024 * 1024);
    http::read(stream, buffer, parser);
    HttpResult result;
    result.status = static_cast<int>(parser.get().result_int());
    result.body = parser.get().body();
    result.contentType = std::string(parser.get()[http::field::content_type]);
    // The response is already complete, so an error here, such as the server having closed first,
    // does not matter.
    beast::error_code ignored;
    stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
    return result;
}

std::string RawExchange(std::uint16_t port, const std::string& bytes) {
    net::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), port));
    net::write(socket, net::buffer(bytes));
    std::string out;
    beast::error_code ec;
    char chunk[4096];
    // Appends before looking at the error, so bytes delivered with the final read are kept. End of
    // stream arrives as an error too and is the normal way out; a server that keeps the connection
    // open would block this loop.
    for (;;) {
        std::size_t n = socket.read_some(net::buffer(chunk), ec);
        out.append(chunk, n);
        if (ec) break;
    }
    return out;
}

TempDir::TempDir() {
    // Not const, because mkdtemp writes the name it chose over the X characters.
    std::string pattern = (std::filesystem::temp_directory_path() / "vantor-backend-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
}

TempDir::~TempDir() {
    // The overload with an error code does not report failures by throwing, which in a destructor
    // would end the whole test run.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// GTEST_SKIP() contains a return statement that does not compile in a constructor, so it needs a
// void function of its own. It returns only from here; the caller carries on.
void SkipWithoutPostgres(const std::string& why) { GTEST_SKIP() << why; }

TestBackend::TestBackend(std::function<void(BackendConfig&)> tweak) {
    config_.listenHost = "127.0.0.1";
    // Port 0 lets the system pick a free port, so test processes can run side by side.
    config_.listenPort = 0;
    config_.dataDir = dir_.path / "data";
    config_.threads = 2;
    config_.newAccountsPerMinute = 0;
    // The same route tests run a second time on PostgreSQL (see CMakeLists.txt), each
    // backend on a database of its own.
    if (const char* pg = std::getenv("VANTOR_BACKEND_TEST_POSTGRES"); pg != nullptr && std::string(pg) == "1") {
        std::string why;
        if (PostgresServer* server = SharedPostgres(why)) config_.postgresUri = server->CreateDatabase();
        else SkipWithoutPostgres(why);  // reported as skipped; the body then runs on SQLite
    }
    // Runs after all the defaults, so a test can override any of them.
    if (tweak) tweak(config_);
    Restart();
}

void TestBackend::Restart() {
    // The old server has to be gone before the new one opens the same data. The port may differ
    // afterwards, so callers must ask port() again.
    server_.reset();
    auto started = BackendServer::Start(config_, kTestSecret);
    if (!started) throw std::runtime_error("backend did not start: " + started.error().message);
    server_ = std::move(*started);
}

Login TestBackend::LoginAs(const std::string& customId) const {
    HttpResult reply = Post("/v1/login/custom", Json{{"customId", customId}, {"create", true}}.dump());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // On failure an empty Login is returned, which avoids an exception from the get calls below.
    EXPECT_EQ(reply.status, 200) << reply.body;
    Json body = reply.json();
    Login login;
    if (reply.status != 200 || !body.is_object()) return login;
    login.accountId = body["accountId"].get<std::string>();
    login.ticket = body["ticket"].get<std::string>();
    login.newlyCreated = body["newlyCreated"].get<bool>();
    return login;
}

}  // namespace vantor::backend::testing

#include <spdlog/spdlog.h>

namespace {
// Request lines would bury the test output; warnings and errors still show.
[[maybe_unused]] const bool kQuietLogs = [] {
    // Runs during static initialisation, before any test starts.
    spdlog::set_level(spdlog::level::warn);
    return true;
}();
}  // namespace
