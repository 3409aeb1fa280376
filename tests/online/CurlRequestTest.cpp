// The libcurl client's requests beyond a download, against the real backend: a method, a
// JSON body, the ticket header, an error reply's body kept on request; and a reply already
// on its way when the client dies.
#include "OnlineTestSupport.h"

namespace vantor::test {
namespace {

using namespace std::chrono_literals;

struct CurlRequestTest : OnlineFixture {
    TestBackend server;
    std::unique_ptr<CurlHttpClient> http = std::make_unique<CurlHttpClient>(engine.mainThreadQueue());

    std::optional<HttpResponse> Exchange(HttpRequest request) {
        std::optional<HttpResponse> got;
        request.url = UrlOf(server) + request.url;
        http->Send(std::move(request), [&](HttpResponse r) { got = std::move(r); });
        TickUntil([&] { return got.has_value(); });
        return got;
    }
    static Json Parsed(const HttpResponse& r) { return Json::parse(r.body.begin(), r.body.end(), nullptr, false); }
};

TEST_F(CurlRequestTest, APostCarriesItsBodyAndAGetItsTicket) {
    auto login = Exchange({.url = "/v1/login/custom",
                           .method = "POST",
                           .headers = {{"Content-Type", "application/json"}},
                           .body = R"({"customId":"device-1","create":true})"});
    ASSERT_TRUE(login && login->ok()) << (login ? DescribeFailure(*login) : "no reply");
    const Json account = Parsed(*login);
    ASSERT_TRUE(account.contains("ticket"));
    const std::string ticket = account["ticket"];
    const std::string id = account["accountId"];

    auto mine = Exchange({.url = "/v1/userdata/" + id, .headers = {{"Authorization", "Bearer " + ticket}}});
    ASSERT_TRUE(mine && mine->ok());
    EXPECT_EQ(Parsed(*mine)["accountId"], id);

    // Without the ticket: refused, and the API's reason comes along only when asked for.
    auto refused = Exchange({.url = "/v1/userdata/" + id, .keepErrorBody = true});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->failure, HttpFailure::BadStatus);
    EXPECT_EQ(refused->status, 401);
    EXPECT_EQ(Parsed(*refused)["error"], "unauthorised");
    auto bare = Exchange({.url = "/v1/userdata/" + id});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 401);
    EXPECT_TRUE(bare->body.empty());

    // An empty POST is still a POST.
    auto emptyPost = Exchange({.url = "/v1/titledata", .method = "POST", .keepErrorBody = true});
    ASSERT_TRUE(emptyPost);
    EXPECT_EQ(emptyPost->status, 405) << "the route exists for GET only";
}

TEST_F(CurlRequestTest, ARequestsOwnTimeoutOverridesTheClients) {
    SilentServer silent;
    std::optional<HttpResponse> got;
    const auto start = std::chrono::steady_clock::now();
    http->Send({.url = silent.Url() + "/healthz", .timeout = 300ms}, [&](HttpResponse r) { got = std::move(r); });
    ASSERT_TRUE(TickUntil([&] { return got.has_value(); }, 3s));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, 250ms);
    EXPECT_LT(took, 2s) << "not the client's 10 s";
    EXPECT_EQ(got->failure, HttpFailure::TimedOut);
}

TEST_F(CurlRequestTest, AReplyPostedBeforeTheClientDiesIsDropped) {
    int calls = 0;
    http->Send({.url = UrlOf(server) + "/healthz"}, [&](HttpResponse) { ++calls; });
    // No frames: the reply is done on the worker and waits in the main loop's queue.
    std::this_thread::sleep_for(500ms);
    http.reset();
    Frames(3);
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace vantor::test
