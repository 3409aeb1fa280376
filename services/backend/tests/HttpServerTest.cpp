// The HTTP layer: limits, bad input, keep-alive, health and metrics, group commit.
#include <gtest/gtest.h>

#include <thread>

#include "BackendTestSupport.h"
#include "backend/Json.h"

namespace vantor::backend::testing {
namespace {

TEST(HttpServer, OversizedBodiesAndHeadersAreRefusedWithJson) {
    TestBackend backend;
    Login login = backend.LoginAs("big");
    // Just under the cap the body is read and judged on its content; over it, refused unread.
    std::string nearCap = Json{{"data", {{"A", std::string(64 * 1024 - 40, 'v')}}}}.dump();
    // The JSON around the value takes 17 bytes, so the body is 65496 + 17 = 65513 bytes, just
    // within the cap of 65536. The assertion guards that sum: a body over the cap would never
    // reach the content check that answers 400.
    ASSERT_LE(nearCap.size(), 64u * 1024);
    EXPECT_EQ(backend.Post("/v1/userdata", nearCap, login.ticket).status, 400);
    // One byte over the cap, 65537 in all. The blanks are not valid JSON either, so 413 instead of
    // 400 shows that the size is judged first.
    HttpResult over = backend.Post("/v1/userdata", std::string(64 * 1024 + 1, ' '), login.ticket);
    EXPECT_EQ(over.status, 413);
    EXPECT_EQ(over.json()["error"], "body_too_large");

    std::string hugeHeader = "GET /healthz HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(20000, 'p') + "\r\n\r\n";
    std::string reply = RawExchange(backend.port(), hugeHeader);
    // rfind with position 0 can match only at the very start, so this is a prefix test; the other
    // status line checks in these tests use the same form.
    EXPECT_EQ(reply.rfind("HTTP/1.1 431", 0), 0u) << reply.substr(0, 80);
    // The server is still there.
    EXPECT_EQ(backend.Get("/healthz").status, 200);
}

TEST(HttpServer, RepliesSayWhetherTheConnectionStaysForBothHttpVersions) {
    TestBackend backend;
    const std::string ok = "Server: vantor-backend\r\nContent-Type: application/json\r\n";
    const std::string length = "Content-Length: 15\r\n\r\n";
    struct Case {
        std::string requests;  // the last one lets the server close, so the exchange ends
        std::string expected;
    };
    // The server names the connection only when it departs from the default of the HTTP version.
    // HTTP/1.0 closes by default, so only keep-alive is announced; HTTP/1.1 stays open, so only
    // close is. Replies are compared byte for byte, so a change to header order or to a body's
    // length has to be made here too.
    const Case cases[] = {
        {"GET /healthz HTTP/1.0\r\n\r\n", "HTTP/1.0 200 OK\r\n" + ok + length + "{\"status\":\"ok\"}"},
        {"GET /healthz HTTP/1.0\r\nConnection: keep-alive\r\n\r\nGET /healthz HTTP/1.0\r\n\r\n",
         "HTTP/1.0 200 OK\r\n" + ok + "Connection: keep-alive\r\n" + length + "{\"status\":\"ok\"}HTTP/1.0 200 OK\r\n" + ok +
             length + "{\"status\":\"ok\"}"},
        {"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /nowhere HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 200 OK\r\n" + ok + length + "{\"status\":\"ok\"}HTTP/1.1 404 Not Found\r\n" + ok +
             "Connection: close\r\nContent-Length: 47\r\n\r\n{\"error\":\"not_found\",\"message\":\"no such route\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(RawExchange(backend.port(), c.requests), c.expected) << c.requests;
}

TEST(HttpServer, GarbageGetsA400AndTheServerCarriesOn) {
    TestBackend backend;
    // The last sample starts with a zero byte, so its length of 7 is given explicitly; built from
    // the bare literal the string would be empty.
    for (const std::string& garbage : {std::string("NOT HTTP AT ALL\r\n\r\n"), std::string("GET / HTTP/9.9\r\n\r\n"),
                                       std::string("POST /v1/login/custom HTTP/1.1\r\nContent-Length: nope\r\n\r\n"),
                                       std::string("\x00\x01\x02\r\n\r\n", 7)}) {
        std::string reply = RawExchange(backend.port(), garbage);
        EXPECT_EQ(reply.rfind("HTTP/1.1 400", 0), 0u) << reply.substr(0, 60);
        EXPECT_NE(reply.find(R"("error":"bad_request")"), std::string::npos);
    }
    EXPECT_EQ(backend.Get("/healthz").status, 200);
}

TEST(HttpServer, UnknownRoutesAndMethodsAnswerInJson) {
    TestBackend backend;
    HttpResult missing = backend.Get("/v2/nothing");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["error"], "not_found");
    // The path exists but takes another method, so the answer is 405 and not the 404 of an unknown
    // path.
    HttpResult wrongMethod = backend.Get("/v1/login/custom");
    EXPECT_EQ(wrongMethod.status, 405);
    EXPECT_EQ(wrongMethod.contentType, "application/json");
    // Paths longer than any route, or a route's prefix with extra segments, match nothing.
    // Empty segments are skipped, so doubled slashes still reach their route.
    const std::pair<const char*, int> cases[] = {{"/v1/leaderboard/Rank/around/0000000000000001/x", 404},
                                                 {"/a/b/c/d/e/f/g/h/i/j/k/l", 404},
                                                 {"/healthz/x", 404},
                                                 {"//v1//titledata//", 401}};
    // The 401 is the proof for the doubled slashes: the path reached a route that wants a ticket,
    // where an unmatched path would give 404.
    for (const auto& [path, status] : cases) EXPECT_EQ(backend.Get(path).status, status) << path;
}

TEST(HttpServer, KeepsTheConnectionForFurtherRequests) {
    TestBackend backend;
    // Both requests travel in one string, so the server must find where the first ends and keep
    // the rest. The second asks for close, which ends the exchange.
    std::string two = "GET /healthz HTTP/1.1\r\nHost: x\r\n\r\nGET /healthz HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::string reply = RawExchange(backend.port(), two);
    std::size_t first = reply.find("HTTP/1.1 200");
    ASSERT_NE(first, std::string::npos);
    // Searching from first + 1 skips the reply already found, so a single reply cannot satisfy
    // both checks.
    EXPECT_NE(reply.find("HTTP/1.1 200", first + 1), std::string::npos) << reply;
}

TEST(HttpServer, HealthAndMetricsNeedNoTicket) {
    TestBackend backend;
    HttpResult health = backend.Get("/healthz");
    EXPECT_EQ(health.status, 200);
    EXPECT_EQ(health.json(), (Json{{"status", "ok"}}));
    // This login creates the one account and makes the one login request that the counters below
    // report. The backend is fresh, so the counts start from zero.
    backend.LoginAs("counted");
    HttpResult metrics = backend.Get("/metrics");
    ASSERT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.contentType.rfind("text/plain", 0), 0u);
    EXPECT_NE(metrics.body.find(R"(vantor_backend_http_requests_total{route="/healthz",code="200"} 1)"), std::string::npos)
        << metrics.body;
    EXPECT_NE(metrics.body.find(R"(vantor_backend_http_requests_total{route="/v1/login/custom",code="200"} 1)"), std::string::npos);
    EXPECT_NE(metrics.body.find("vantor_backend_accounts_created_total 1"), std::string::npos);
    // The account has sent no statistics, yet the configured board is already listed with 0
    // entries.
    EXPECT_NE(metrics.body.find(R"(vantor_backend_leaderboard_entries{statistic="Rank"} 0)"), std::string::npos);
}

// Reads one unlabelled sample from the metrics text, or 0 when the name is absent. The leading
// newline and trailing space demand the whole name at the start of a line, so longer names and
// comment lines do not match. The + 2 skips those two characters: for "\nfoo 12" the number starts
// at 0 + 3 + 2 = 5.
std::uint64_t MetricValue(const std::string& text, const std::string& name) {
    std::size_t at = text.find("\n" + name + " ");
    if (at == std::string::npos) return 0;
    return std::stoull(text.substr(at + name.size() + 2));
}

// Many writers at once share commits: fewer fsyncs than writes, and every write acknowledged is readable.
TEST(HttpServer, ConcurrentWritesShareGroupCommits) {
    TestBackend backend([](BackendConfig& config) { config.threads = 4; });
    constexpr int kClients = 24, kWrites = 10;
    std::vector<Login> logins;
    for (int c = 0; c < kClients; ++c) logins.push_back(backend.LoginAs("writer-" + std::to_string(c)));
    // Taken after all logins, so the writes they cause stay out of the differences below.
    std::string before = backend.Get("/metrics").body;
    std::vector<std::thread> clients;
    std::atomic<int> failures{0};
    // Each thread copies c, since the loop goes on changing it, and uses only its own login. The
    // shared failures counter is atomic because gtest assertions are kept out of the threads.
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            for (int w = 0; w < kWrites; ++w)
                if (backend.Post("/v1/userdata", Json{{"data", {{"n", std::to_string(w)}}}}.dump(), logins[c].ticket).status != 200)
                    ++failures;
        });
    // Joining first means every reply has arrived before the counters are read again.
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(failures, 0);
    std::string after = backend.Get("/metrics").body;
    std::uint64_t commits = MetricValue(after, "vantor_backend_storage_commits_total") -
                            MetricValue(before, "vantor_backend_storage_commits_total");
    std::uint64_t writes = MetricValue(after, "vantor_backend_storage_committed_writes_total") -
                           MetricValue(before, "vantor_backend_storage_committed_writes_total");
    // 24 clients times 10 writes give 240. Together with the next check this shows that at least
    // one commit carried more than one write.
    EXPECT_EQ(writes, static_cast<std::uint64_t>(kClients * kWrites));
    EXPECT_LT(commits, writes);
    // Each client sends its writes one after another, so the last value, 9, must be the one that
    // stays.
    for (const Login& login : logins)
        EXPECT_EQ(backend.Get("/v1/userdata/" + login.accountId, login.ticket).json()["data"]["n"]["value"],
                  std::to_string(kWrites - 1));
}

TEST(JsonBodies, DeepNestingIsRefusedBeforeParsing) {
    // 5000 open brackets against a limit of 8 levels; the exact message shows that the depth check
    // refused the text, not some later check.
    std::string deep = R"({"data":)" + std::string(5000, '[') + std::string(5000, ']') + "}";
    auto parsed = ParseObject(deep, {"data"});
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message, "JSON nests deeper than 8 levels");
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(ParseObject(R"({"data":"[[[[[[[[[[[[[[[[\"[[[["})", {"data"}));
}

TEST(JsonBodies, Utf8CheckRefusesOverlongSurrogateAndTruncatedForms) {
    // Valid characters of one to four bytes must pass, or a check that refused everything beyond
    // ASCII would go unnoticed.
    EXPECT_TRUE(IsValidUtf8("plain \xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf"));
    for (const char* bad : {"\xc0\xaf", "\xe0\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xc3", "\xe2\x82", "\x80", "\xff"})
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
}

TEST(JsonBodies, DirectlyWrittenStringsMatchTheJsonLibrary) {
    // The sample with a zero byte passes its length, 13, because the text would otherwise end at
    // that byte.
    const std::string cases[] = {"", "plain", "quote \" and backslash \\", "tab\tnew\nline\rfeed\fback\b",
                                 std::string("nul \0 and \x01 \x1f", 13), "del \x7f stays", "\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xaf",
                                 "</script> \\u0041", "\"leading", "trailing\n", "a\"b\\c\x01d"};
    for (const std::string& text : cases) {
        std::string written;
        AppendJsonString(written, text);
        // Equality with dump fixes the exact escapes, and parsing back shows that no character was
        // lost.
        EXPECT_EQ(written, Json(text).dump()) << text;
        EXPECT_EQ(Json::parse(written).get<std::string>(), text);
    }
}

}  // namespace
}  // namespace vantor::backend::testing
