// The game's backend client: the wire (method, path, body, ticket), what replies become,
// the one re-login after a 401, calls that wait for the embedded server's address, and the
// reachability test, against scripted replies and against real sockets.
#include <deque>
#include <functional>

#include "OnlineTestSupport.h"
#include "support/LogCapture.h"

namespace vantor::test {
namespace {

using namespace std::chrono_literals;

// Any status outside 200 to 299 also sets the failure, so a scripted 404 carries its status, its
// body and BadStatus together. A reply that never got a status, such as a timeout, is built by
// hand in the test that needs it.
HttpResponse Reply(int status, const std::string& body) {
    HttpResponse r;
    r.status = status;
    if (status < 200 || status > 299) r.failure = HttpFailure::BadStatus;
    r.body.assign(body.begin(), body.end());
    return r;
}

// An HttpClient whose replies the test writes: every request is recorded and answered on the
// main loop by `answer`.
class ScriptedHttp final : public HttpClient {
public:
    struct Seen {
        std::string method, path, body, authorization;
    };
    // The list of requests is held by reference so that a test can still read it after MakeApi has
    // taken ownership of this object.
    ScriptedHttp(std::shared_ptr<MainThreadQueue> queue, std::vector<Seen>& seen,
                 std::function<HttpResponse(const Seen&)> answer)
        : queue_(std::move(queue)), seen_(seen), answer_(std::move(answer)) {}

    void Send(HttpRequest request, Done done) override {
        Seen s{request.method, request.url.substr(request.url.find('/', 8)), request.body, ""};
        for (const auto& [name, value] : request.headers)
            if (name == "Authorization") s.authorization = value;
        // Health checks are answered before anything is recorded, so they never shift the indexes
        // into the recorded requests or spoil a check that nothing was sent.
        if (s.path == "/healthz") return Deliver(1, [done] { done(Reply(200, R"({"status":"ok"})")); });  // not under test here
        seen_.push_back(s);
        // The answer is worked out now, while the request is being sent, and only its delivery
        // waits. A test that changes its server state later does not alter replies already under
        // way.
        Deliver(delay ? delay(s) : hops, [done, reply = answer_(s)] { done(reply); });
    }
    int hops = 1;  // main-loop turns before a reply arrives
    std::function<int(const Seen&)> delay;  // or this many, request by request


private:
    void Deliver(int left, std::function<void()> task) {
        // Each turn posts the remainder again until one hop is left: with 3, two turns only pass
        // the task on and the third runs it. Even a single hop goes through the queue, so a reply
        // never runs inside Send.
        if (left <= 1) return queue_->Post(std::move(task));
        queue_->Post([this, left, task = std::move(task)] { Deliver(left - 1, task); });
    }
    std::shared_ptr<MainThreadQueue> queue_;
    std::vector<Seen>& seen_;
    std::function<HttpResponse(const Seen&)> answer_;
};

// Two different tickets, so that a test can tell which one a request carried.
const std::string kTicket(64, 'a');
const std::string kFreshTicket(64, 'b');

std::string LoginReply(const std::string& ticket) {
    return Json{{"accountId", "06B7CAA93BDABA0C"}, {"newlyCreated", false}, {"ticket", ticket}}.dump();
}

struct ClientTest : OnlineFixture {
    // Requests of every scripted client a test makes land here in the order they were sent. After
    // LogIn the first entry is the login itself.
    std::vector<ScriptedHttp::Seen> seen;
    HttpBackendApi* Scripted(std::function<HttpResponse(const ScriptedHttp::Seen&)> answer) {
        return MakeApi("http://backend.test", {},
                       std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen, std::move(answer)));
    }
    // Logs in against scripted replies; true when the login went through.
    bool LogIn(HttpBackendApi& api) {
        bool done = false;
        api.LoginWithCustomId("device-guid", true, [&](const BackendStatus& s, const LoginResult&) { done = s.ok(); });
        // The callback writes to a local of this function, so the login reply must arrive within
        // these two frames. Tests that set their own delay therefore keep the login path at one
        // hop.
        Frames(2);
        return done;
    }
    int Count(const std::string& path) const {
        return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const auto& s) { return s.path == path; }));
    }
};

TEST_F(ClientTest, CallsCarryTheTicketAndTheApisJsonAndRepliesRunLaterOnTheMainLoop) {
    HttpBackendApi* api = Scripted([](const ScriptedHttp::Seen& s) {
        if (s.path == "/v1/login/custom") return Reply(200, LoginReply(kTicket));
        // The path is matched with its query, so a wrong start or max would fall through to the
        // empty object and leave the list empty. The second entry has no displayName, which must
        // not cost the client that entry.
        if (s.path == "/v1/leaderboard/Rank?start=0&max=10")
            return Reply(200, R"({"entries":[{"position":0,"accountId":"A1","displayName":"Ann","value":12},
                                            {"position":1,"accountId":"B2","value":9}]})");
        return Reply(200, "{}");
    });
    ASSERT_TRUE(LogIn(*api));
    EXPECT_EQ(seen[0].method, "POST");
    // Comparing parsed JSON rather than text keeps the check independent of key order and spacing.
    EXPECT_EQ(Json::parse(seen[0].body), (Json{{"customId", "device-guid"}, {"create", true}}));
    EXPECT_TRUE(seen[0].authorization.empty()) << "logging in needs no ticket";
    EXPECT_TRUE(api->isLoggedIn());
    EXPECT_EQ(api->accountId(), "06B7CAA93BDABA0C");

    bool wrote = false;
    std::vector<LeaderboardEntry> top;
    // A key with a value is written and a key with nullopt goes out as null, as the body check
    // further down shows.
    api->UpdateUserData({{"Rank", "7"}, {"Old", std::nullopt}}, UserDataPermission::Public,
                        [&](const BackendStatus& s) { wrote = s.ok(); });
    api->GetLeaderboard("Rank", 0, 10, [&](const BackendStatus&, const std::vector<LeaderboardEntry>& e) { top = e; });
    EXPECT_FALSE(wrote) << "never inside the call";
    // One frame is enough for both calls: neither waits for the other and each reply takes one
    // hop.
    Frames(1);
    EXPECT_TRUE(wrote);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].displayName, "Ann");
    EXPECT_EQ(top[1].accountId, "B2");
    EXPECT_EQ(top[1].value, 9);
    // Login, write and leaderboard make three. This is an ASSERT because the lines below index
    // into the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].path, "/v1/userdata");
    EXPECT_EQ(Json::parse(seen[1].body), Json::parse(R"({"data":{"Rank":"7","Old":null},"permission":"public"})"));
    EXPECT_EQ(seen[1].authorization, "Bearer " + kTicket);
    EXPECT_EQ(seen[2].method, "GET");
}

TEST_F(ClientTest, RepliesBecomeTheirErrors) {
    struct Case {
        const char* name;
        HttpResponse reply;
        BackendError error;
        const char* message;
    };
    // Only the failure is set here, as when no answer arrived at all.
    HttpResponse timedOut;
    timedOut.failure = HttpFailure::TimedOut;
    // The expected message is only a part of the real one. An error status without JSON falls back
    // to naming the status, and a 200 whose body is not a JSON object counts as Unreachable, just
    // like a timeout, since something other than the backend may have answered.
    const Case cases[] = {
        {"NotFound", Reply(404, R"({"error":"not_found","message":"no such account"})"), BackendError::NotFound,
         "no such account"},
        {"BadRequest", Reply(400, R"({"error":"invalid_request","message":"unknown field"})"), BackendError::Refused,
         "unknown field"},
        {"KeyLimit", Reply(409, R"({"error":"limit_reached","message":"too many keys"})"), BackendError::Refused,
         "too many keys"},
        {"ServerError", Reply(500, R"({"error":"internal","message":"storage"})"), BackendError::Server, "storage"},
        {"ErrorWithoutJson", Reply(502, "<html>bad gateway</html>"), BackendError::Server, "HTTP 502"},
        {"NotJson", Reply(200, "<html>a captive portal</html>"), BackendError::Unreachable, "not a JSON object"},
        {"NotAnObject", Reply(200, "[1,2]"), BackendError::Unreachable, "not a JSON object"},
        {"NoTransport", timedOut, BackendError::Unreachable, "timed out"},
    };
    for (const Case& c : cases) {
        seen.clear();
        HttpBackendApi* api = Scripted([&](const ScriptedHttp::Seen& s) {
            return s.path == "/v1/login/custom" ? Reply(200, LoginReply(kTicket)) : c.reply;
        });
        ASSERT_TRUE(LogIn(*api)) << c.name;
        BackendStatus got;
        // Counted rather than flagged, so that a callback run twice fails the case as surely as
        // one that never ran.
        int calls = 0;
        api->GetUserData("06B7CAA93BDABA0C", [&](const BackendStatus& s, const UserData&) {
            got = s;
            ++calls;
        });
        Frames(3);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(got.error, c.error) << c.name;
        EXPECT_NE(got.message.find(c.message), std::string::npos) << c.name << ": " << got.message;
        // Each case makes its own client, and the frame after Destroy lets the old one go before
        // the next is created.
        engine.world().Destroy(api->gameObject());
        Frames(1);
    }
}

TEST_F(ClientTest, A401LogsInOnceForEveryRefusedCallAndRetriesEachOnce) {
    std::string valid = kTicket;
    HttpBackendApi* api = Scripted([&](const ScriptedHttp::Seen& s) {
        if (s.path == "/v1/login/custom") {
            // Each login makes kFreshTicket the valid one, so the client already holds it after
            // LogIn, and a second login is what makes it valid again.
            valid = kFreshTicket;
            return Reply(200, LoginReply(kFreshTicket));
        }
        return s.authorization == "Bearer " + valid ? Reply(200, R"({"data":{"version":"1.0"}})")
                                                    : Reply(401, R"({"error":"unauthorised","message":"expired"})");
    });
    ASSERT_TRUE(LogIn(*api));
    // No bearer header can match this text, so all three calls below are refused until the client
    // logs in again.
    valid = "the server forgot every ticket";
    test::LogCapture log;
    int ok = 0;
    for (int i = 0; i < 3; ++i)
        api->GetTitleData([&](const BackendStatus& s, const std::map<std::string, std::string>& data) {
            // The && keeps data.at from running on a failed call, where the missing key would
            // throw.
            ok += s.ok() && data.at("version") == "1.0";
        });
    // Three round trips of one hop each: the refusals, the new login, the retries. The fourth
    // frame is spare.
    Frames(4);
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(Count("/v1/login/custom"), 2) << "the first login and one more for all three refusals";
    EXPECT_EQ(Count("/v1/titledata"), 6) << "each call once refused, once retried";
    EXPECT_EQ(seen.back().authorization, "Bearer " + kFreshTicket);
    EXPECT_FALSE(log.Contains(spdlog::level::trace, kTicket));
    EXPECT_FALSE(log.Contains(spdlog::level::trace, kFreshTicket)) << "tickets never reach the log";
}

TEST_F(ClientTest, ARefusalThatArrivesAfterTheFreshLoginRetriesWithItsTicket) {
    std::string valid;
    // The first login hands out 64 times 'a' and the second 64 times 'b', so an old ticket can
    // never pass for a new one.
    char next = 'a';
    auto http = std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen, [&](const ScriptedHttp::Seen& s) {
        if (s.path == "/v1/login/custom") {
            valid = std::string(64, next++);  // every login its own ticket
            return Reply(200, LoginReply(valid));
        }
        return s.authorization == "Bearer " + valid ? Reply(200, R"({"data":{}})")
                                                    : Reply(401, R"({"error":"unauthorised","message":"expired"})");
    });
    // The first refusal comes at once; the other two only after the new login is through.
    int titleRequests = 0;
    // Title requests are counted from 1. The first is refused after one hop and starts the new
    // login, which is through by about the second. Requests 2 and 3 bring their refusals at hop 6,
    // when the client already holds the newer ticket, and the retries, from 4 on, take one hop
    // again.
    http->delay = [&](const ScriptedHttp::Seen& s) {
        if (s.path != "/v1/titledata") return 1;
        ++titleRequests;
        return titleRequests == 2 || titleRequests == 3 ? 6 : 1;
    };
    HttpBackendApi* api = MakeApi("http://backend.test", {}, std::move(http));
    ASSERT_TRUE(LogIn(*api));
    // Refusals are decided when a request is sent, so all three calls below get a 401 although two
    // of those replies arrive after the new login.
    valid = "expired";
    int ok = 0;
    for (int i = 0; i < 3; ++i) api->GetTitleData([&](const BackendStatus& s, const auto&) { ok += s.ok(); });
    // The late refusals take six frames and their retries one more, which leaves room for a
    // needless login to show up in the count.
    Frames(12);
    EXPECT_EQ(ok, 3);
    EXPECT_EQ(Count("/v1/login/custom"), 2) << "late refusals of the old ticket need no login of their own";
}

TEST_F(ClientTest, WritesGoOutOneAtATimeInTheOrderTheyWereMadeWhateverTheirRepliesDo) {
    auto http = std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen, [](const ScriptedHttp::Seen& s) {
        if (s.path == "/v1/login/custom") return Reply(200, LoginReply(kTicket));
        return s.path == "/v1/userdata" && Json::parse(s.body)["data"]["PlayerName"] == "First"
                   ? Reply(500, R"({"error":"internal","message":"busy"})")
                   : Reply(200, "{}");
    });
    // Slow writes make an overlap visible: had the second gone out before the first was answered,
    // the count taken before any frame runs would not be 1.
    http->delay = [](const ScriptedHttp::Seen& s) { return s.path == "/v1/userdata" ? 3 : 1; };
    HttpBackendApi* api = MakeApi("http://backend.test", {}, std::move(http));
    ASSERT_TRUE(LogIn(*api));
    // Holds the names in the order their callbacks ran, with "!" after a failed one. The name is
    // captured by value because the loop variable changes under the waiting callbacks.
    std::vector<std::string> done;
    for (const char* name : {"First", "Second", "Third"})
        api->UpdateUserData({{"PlayerName", name}}, UserDataPermission::Public,
                            [&done, name](const BackendStatus& s) { done.push_back(std::string(name) + (s.ok() ? "" : "!")); });
    bool read = false;
    api->GetTitleData([&](const BackendStatus&, const auto&) { read = true; });
    // No frame has run yet, so this also shows that the first write is sent from within the call
    // itself.
    EXPECT_EQ(Count("/v1/userdata"), 1) << "the others wait for it";
    EXPECT_EQ(Count("/v1/titledata"), 1) << "reads do not wait";
    // Three writes, one after the other, at three hops each need about nine frames.
    Frames(12);
    EXPECT_EQ(done, (std::vector<std::string>{"First!", "Second", "Third"})) << "a failed write does not stop the next";
    std::vector<std::string> sent;
    for (const auto& s : seen)
        if (s.path == "/v1/userdata") sent.push_back(Json::parse(s.body)["data"]["PlayerName"]);
    EXPECT_EQ(sent, (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_TRUE(read);
}

TEST_F(ClientTest, A401AfterTheFreshLoginIsReportedAsUnauthorizedWithoutALoop) {
    HttpBackendApi* api = Scripted([](const ScriptedHttp::Seen& s) {
        return s.path == "/v1/login/custom" ? Reply(200, LoginReply(kTicket))
                                            : Reply(401, R"({"error":"unauthorised","message":"no"})");
    });
    ASSERT_TRUE(LogIn(*api));
    BackendStatus got;
    api->SetDisplayName("Ann", [&](const BackendStatus& s) { got = s; });
    // Refusal, login and refused retry take three frames. The other three give a client that kept
    // trying the time to push the counts below past 2.
    Frames(6);
    EXPECT_EQ(got.error, BackendError::Unauthorized);
    EXPECT_EQ(Count("/v1/login/custom"), 2);
    EXPECT_EQ(Count("/v1/account/display-name"), 2);
}

TEST_F(ClientTest, BeforeAnyLoginACallFailsAsNotLoggedInWithoutTouchingTheNetwork) {
    HttpBackendApi* api = Scripted([](const ScriptedHttp::Seen&) { return Reply(200, "{}"); });
    BackendStatus got;
    api->UpdateStatistics({{"Rank", 1}}, [&](const BackendStatus& s) { got = s; });
    // None is also what an untouched status holds, so this shows that the callback has not run
    // yet.
    EXPECT_EQ(got.error, BackendError::None) << "not inside the call";
    Frames(1);
    EXPECT_EQ(got.error, BackendError::NotLoggedIn);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ClientTest, CallsWaitForTheServersAddressAndFailWhenItNeverCame) {
    HttpBackendApi* api = MakeApi("", {.alwaysReachable = true},
                                  std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen, [](const auto& s) {
                                      return s.path == "/v1/login/custom" ? Reply(200, LoginReply(kTicket)) : Reply(200, "{}");
                                  }));
    bool loggedIn = false;
    api->LoginWithCustomId("device-guid", true, [&](const BackendStatus& s, const LoginResult&) { loggedIn = s.ok(); });
    Frames(5);
    // Requests are recorded as they are sent, so an empty list means the login was held back and
    // not merely unanswered.
    EXPECT_TRUE(seen.empty()) << "no address yet";
    // Nothing connects to this address, as the scripted client answers. Setting it releases the
    // waiting login, whose reply then needs a single frame.
    api->SetBaseUrl("http://127.0.0.1:9");
    Frames(1);
    EXPECT_TRUE(loggedIn);

    HttpBackendApi* never = MakeApi("", {.alwaysReachable = true},
                                    std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen, [](const auto&) {
                                        return Reply(200, "{}");
                                    }));
    BackendStatus got;
    // This client never logged in, yet the call ends as Unreachable and not as NotLoggedIn:
    // waiting for the address comes before the need for a ticket.
    never->GetTitleData([&](const BackendStatus& s, const auto&) { got = s; });
    EXPECT_TRUE(never->internetReachable());
    // Fails the waiting call with the given text as its message, and overrides alwaysReachable.
    never->FailStart("the database is locked");
    Frames(1);
    EXPECT_EQ(got.error, BackendError::Unreachable);
    EXPECT_EQ(got.message, "the database is locked");
    EXPECT_FALSE(never->internetReachable()) << "a server that did not start is not there";
}

TEST_F(ClientTest, ARepliedCallWhoseClientDiedIsNeverCalledBack) {
    auto http = std::make_unique<ScriptedHttp>(engine.mainThreadQueue(), seen,
                                               [](const ScriptedHttp::Seen&) { return Reply(200, LoginReply(kTicket)); });
    http->hops = 2;  // the reply comes after the frame that destroys the client
    HttpBackendApi* api = MakeApi("http://backend.test", {}, std::move(http));
    int calls = 0;
    api->LoginWithCustomId("device-guid", true, [&](const BackendStatus&, const LoginResult&) { ++calls; });
    // Destroyed before any frame has run, so the reply is still on its way through the queue when
    // its client goes.
    engine.world().Destroy(api->gameObject());
    Frames(3);
    EXPECT_EQ(calls, 0);
}

// ---- Real sockets: nothing listening, or a server that never answers.

std::string ClosedPortUrl() {
    // Borrowing a port from a real listener and releasing it gives an address where connecting is
    // refused, without fixing a port number.
    SilentServer gone;
    return gone.Url();  // closed when this returns
}

TEST_F(OnlineFixture, AnUnreachableServerFailsEveryCallInTimeAndIsNotReachable) {
    // Lives outside the loop so that it stays open, and silent, for the whole of the second case.
    SilentServer silent;
    struct Case {
        const char* name;
        std::string url;
    };
    const Case cases[] = {{"NothingListening", ClosedPortUrl()}, {"NeverAnswers", silent.Url()}};
    for (const Case& c : cases) {
        HttpBackendApi* api =
            MakeApi(c.url, {.requestTimeout = 400ms, .healthTimeout = 300ms, .healthIntervalSeconds = 0.2f});
        // The status of -1 marks a callback that has not run. The error cannot serve for that, as
        // None is also what success reports.
        BackendStatus got{BackendError::None, -1, ""};
        const auto start = std::chrono::steady_clock::now();
        api->LoginWithCustomId("device-guid", true, [&](const BackendStatus& s, const LoginResult&) { got = s; });
        ASSERT_TRUE(TickUntil([&] { return got.httpStatus != -1; }, 3s)) << c.name << ": the call hung";
        // Well above the request timeout of 400ms, to allow for slow machines, yet half of the 3s
        // after which the wait gives up.
        EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms) << c.name;
        EXPECT_EQ(got.error, BackendError::Unreachable) << c.name;
        EXPECT_FALSE(api->isLoggedIn());
        Frames(20);  // some health checks come and go
        EXPECT_FALSE(api->internetReachable()) << c.name;
        engine.world().Destroy(api->gameObject());
        Frames(1);
    }
}

TEST_F(OnlineFixture, TheHealthCheckFindsTheServerAndNoticesItGone) {
    auto server = std::make_unique<TestBackend>();
    HttpBackendApi* api = MakeApi(UrlOf(*server), {.healthTimeout = 2s, .healthIntervalSeconds = 5});
    EXPECT_FALSE(api->internetReachable()) << "not before the first answer";
    ASSERT_TRUE(TickUntil([&] { return api->internetReachable(); }));
    server.reset();
    // The next check is due after 5 seconds, so at 4 the client must still report the last answer
    // even though the server is gone.
    Frames(4, 1.0);  // four seconds of the frames' clock: no check is due yet
    EXPECT_TRUE(api->internetReachable());
    // Steps of half a second soon carry the clock past the interval. The check that then fails is
    // what turns the flag.
    EXPECT_TRUE(TickUntil([&] { return !api->internetReachable(); }, 5s, 0.5));
}

}  // namespace
}  // namespace vantor::test
