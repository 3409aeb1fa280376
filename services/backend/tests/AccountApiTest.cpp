// Login, tickets and display names through real HTTP.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "BackendTestSupport.h"

namespace vantor::backend::testing {
namespace {

// The custom id decides the account, while each login issues a ticket of its own: the second login
// returns the same accountId with a different ticket.
TEST(AccountApi, LoginCreatesOnceThenFindsTheSameAccount) {
    TestBackend backend;
    Login first = backend.LoginAs("device-1");
    EXPECT_TRUE(first.newlyCreated);
    EXPECT_EQ(first.accountId.size(), 16u);
    EXPECT_EQ(first.ticket.size(), 64u);

    Login again = backend.LoginAs("device-1");
    EXPECT_FALSE(again.newlyCreated);
    EXPECT_EQ(again.accountId, first.accountId);
    EXPECT_NE(again.ticket, first.ticket);
    // Both sessions stay valid.
    EXPECT_EQ(backend.Get("/v1/titledata", first.ticket).status, 200);
    EXPECT_EQ(backend.Get("/v1/titledata", again.ticket).status, 200);

    // A different custom id must lead to a different account, which rules out a server that hands
    // everyone the same one.
    EXPECT_NE(backend.LoginAs("device-2").accountId, first.accountId);
}

// Covers both ways of not asking for creation: "create":false in the first request, and no
// "create" field at all in the second.
TEST(AccountApi, LoginWithoutCreateFindsOnlyExistingAccounts) {
    TestBackend backend;
    HttpResult missing = backend.Post("/v1/login/custom", R"({"customId":"nobody","create":false})");
    EXPECT_EQ(missing.status, 404);
    EXPECT_EQ(missing.json()["error"], "not_found");
    // LoginAs sends "create":true, so the account exists by the time the next request looks for
    // it.
    std::string id = backend.LoginAs("somebody").accountId;
    HttpResult found = backend.Post("/v1/login/custom", R"({"customId":"somebody"})");
    ASSERT_EQ(found.status, 200) << found.body;
    EXPECT_EQ(found.json()["accountId"], id);
    EXPECT_EQ(found.json()["newlyCreated"], false);
}

// Each body breaks one rule, so a failure points at the check that let it through. The body is
// streamed into the assertion message for that reason.
TEST(AccountApi, LoginRefusesBadBodies) {
    TestBackend backend;
    // One character over the longest accepted id: the last two checks of this test pin the limit
    // by refusing 101 characters and accepting 100.
    const std::string longId(101, 'a');
    const char* cases[] = {
        "",                                           // empty body
        "{",                                          // malformed JSON
        "[]",                                         // not an object
        R"({"create":true})",                         // customId missing
        R"({"customId":42,"create":true})",           // wrong type
        R"({"customId":"","create":true})",           // empty
        R"({"customId":"with space","create":true})", // not printable ASCII
        R"({"customId":"tab\tid","create":true})",    // control character
        R"({"customId":"a","create":"yes"})",         // create not a boolean
        R"({"customId":"a","create":true,"titleId":"X"})",  // unknown field
    };
    for (const char* body : cases) {
        HttpResult reply = backend.Post("/v1/login/custom", body);
        EXPECT_EQ(reply.status, 400) << body;
        // A refusal must also carry a readable message, not just the status.
        EXPECT_TRUE(reply.json()["message"].is_string()) << body;
    }
    EXPECT_EQ(backend.Post("/v1/login/custom", Json{{"customId", longId}, {"create", true}}.dump()).status, 400);
    EXPECT_EQ(backend.Post("/v1/login/custom", Json{{"customId", std::string(100, 'a')}, {"create", true}}.dump()).status, 200);
}

// The cap applies to creating accounts, not to logging in. With a cap of 3, capped-0 to capped-2
// use it up and capped-3 gets 429, yet capped-0 still logs in although its request also says
// "create":true.
TEST(AccountApi, NewAccountsPerAddressAreCappedButReturningPlayersAreNot) {
    // The fixture sets this to 0 to turn the cap off, so the test has to set a cap itself.
    TestBackend backend([](BackendConfig& config) { config.newAccountsPerMinute = 3; });
    for (int i = 0; i < 3; ++i) backend.LoginAs("capped-" + std::to_string(i));
    HttpResult refused = backend.Post("/v1/login/custom", R"({"customId":"capped-3","create":true})");
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.json()["error"], "too_many_requests");
    EXPECT_EQ(backend.Post("/v1/login/custom", R"({"customId":"capped-0","create":true})").status, 200);
    // Only the capped-3 request was refused, so the counter stands at 1; the later login of
    // capped-0 must not add to it.
    EXPECT_NE(backend.Get("/metrics").body.find("vantor_backend_rate_limited_total 1"), std::string::npos);
}

// Every route but login, /healthz and /metrics wants a live ticket.
TEST(AccountApi, ProtectedRoutesRefuseMissingMalformedAndForgedTickets) {
    // Runs 10 routes against 5 bad headers, 50 refusals in all, and then sends each route once
    // with the real ticket. That last request shows the 401s came from the header and not from the
    // route. A new protected route should be added to the table.
    TestBackend backend;
    Login login = backend.LoginAs("owner");
    struct Route {
        const char* method;
        std::string target;
        const char* body;
    } routes[] = {
        {"POST", "/v1/account/display-name", R"({"name":"X"})"},
        {"POST", "/v1/userdata", R"({"data":{"a":"b"}})"},
        {"GET", "/v1/userdata/" + login.accountId, ""},
        {"GET", "/v1/titledata", ""},
        {"POST", "/v1/statistics", R"({"statistics":{"Rank":1}})"},
        {"GET", "/v1/leaderboard/Rank", ""},
        {"GET", "/v1/leaderboard/Rank/around/" + login.accountId, ""},
        {"POST", "/v1/realtime-token", R"({"appId":"app"})"},
        {"GET", "/v1/ads/interstitial", ""},
        {"POST", "/v1/ads/rewarded/0123456789abcdef0123456789abcdef/complete", ""},
    };
    // Has the length of a real ticket but was never issued, so it has to fail on lookup rather
    // than on its shape.
    const std::string forged(64, 'a');
    for (const Route& route : routes) {
        // The five cases are no header, another scheme, a real ticket with its first character cut
        // off, a ticket that was never issued, and a real ticket behind a lower-case "bearer". The
        // last one fixes the scheme name as case-sensitive.
        for (const std::string& header : {std::string(), std::string("Basic abc"), "Bearer " + login.ticket.substr(1),
                                          "Bearer " + forged, "bearer " + login.ticket}) {
            // Written by hand because Request() can only send a header of the form "Bearer
            // <ticket>". "Connection: close" matters: RawExchange reads until the server closes
            // the connection.
            std::string raw = std::string(route.method) + " " + route.target + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" +
                              (header.empty() ? "" : "Authorization: " + header + "\r\n") +
                              "Content-Length: " + std::to_string(std::strlen(route.body)) + "\r\n\r\n" + route.body;
            std::string reply = RawExchange(backend.port(), raw);
            // rfind with position 0 looks only at the start of the reply, so this tests the status
            // line itself.
            EXPECT_EQ(reply.rfind("HTTP/1.1 401", 0), 0u) << route.target << " with [" << header << "]";
            EXPECT_NE(reply.find(R"("error":"unauthorised")"), std::string::npos) << route.target;
        }
        // The real ticket passes the check (whatever the route answers next).
        EXPECT_NE(Request(backend.port(), route.method, route.target, route.body, login.ticket).status, 401) << route.target;
    }
}

TEST(AccountApi, TicketsLastTheirWholeLifetimeAndThenExpire) {
    // Made in the last tenth of a wall-clock second, a 1 s ticket must still pass just after
    // that second ends: the server counts whole seconds and must not round the lifetime down.
    TestBackend backend([](BackendConfig& config) { config.sessionTtlSeconds = 1; });
    using namespace std::chrono;
    // With a second starting at 100.000, the login happens at 100.900 or later and the first check
    // at about 101.050, when the ticket is some 150 ms old. An expiry computed as 100 + 1 and
    // reached at 101 would already refuse it.
    auto second = floor<seconds>(system_clock::now());
    while (system_clock::now() < second + milliseconds(900)) std::this_thread::sleep_for(milliseconds(5));
    Login login = backend.LoginAs("short-lived");
    std::this_thread::sleep_until(second + milliseconds(1050));  // into the next second
    EXPECT_EQ(backend.Get("/v1/titledata", login.ticket).status, 200);
    // Long enough for an expiry rounded up to whole seconds: in the same example the next check
    // comes after 103.1, while the ticket should end by about 102.
    std::this_thread::sleep_for(milliseconds(2100));
    HttpResult expired = backend.Get("/v1/titledata", login.ticket);
    EXPECT_EQ(expired.status, 401);
    // Logging in again is the way back.
    EXPECT_EQ(backend.Get("/v1/titledata", backend.LoginAs("short-lived").ticket).status, 200);
}

// Restart() starts a new server on the same configuration, so the ticket can only be accepted if
// sessions are kept in storage and not just in memory.
TEST(AccountApi, TicketsSurviveARestart) {
    TestBackend backend;
    Login login = backend.LoginAs("stays");
    backend.Restart();
    EXPECT_EQ(backend.Get("/v1/titledata", login.ticket).status, 200);
}

// Probes the length limit from both sides with two-byte characters: 32 of them (64 bytes) are
// accepted, and one more letter (33 characters, 65 bytes) is refused. The multi-byte name must
// then come back unchanged.
TEST(AccountApi, DisplayNameIsCheckedAndShownOnTheLeaderboard) {
    TestBackend backend;
    Login login = backend.LoginAs("named");
    std::string thirtyTwo;
    for (int i = 0; i < 32; ++i) thirtyTwo += "\xc3\xa9";  // é, two bytes each
    for (const std::string& bad : {std::string(""), thirtyTwo + "e", std::string("line\nbreak")}) {
        HttpResult reply = backend.Post("/v1/account/display-name", Json{{"name", bad}}.dump(), login.ticket);
        EXPECT_EQ(reply.status, 400) << bad;
    }
    // The wrong type and an unknown extra field are refused as well, like the bad names above.
    EXPECT_EQ(backend.Post("/v1/account/display-name", R"({"name":7})", login.ticket).status, 400);
    EXPECT_EQ(backend.Post("/v1/account/display-name", R"({"name":"A","nick":"B"})", login.ticket).status, 400);
    HttpResult ok = backend.Post("/v1/account/display-name", Json{{"name", thirtyTwo}}.dump(), login.ticket);
    ASSERT_EQ(ok.status, 200) << ok.body;

    // The player needs a score first, since the name is read back from a leaderboard entry.
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":3}})", login.ticket).status, 200);
    Json top = backend.Get("/v1/leaderboard/Rank", login.ticket).json();
    ASSERT_EQ(top["entries"].size(), 1u);
    EXPECT_EQ(top["entries"][0]["displayName"], thirtyTwo);
}

// Reads the name before each change, so a leaderboard that held on to a name it had already served
// would be caught showing the old one.
TEST(AccountApi, ARenameShowsOnTheLeaderboardAfterTheOldNameWasShown) {
    TestBackend backend;
    Login login = backend.LoginAs("renamed");
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":9}})", login.ticket).status, 200);
    // Fetches the name through both the top list and the list around the player, and expects them
    // to agree. The player is the only one with a score, so entry 0 is theirs in both.
    auto shownName = [&] {
        Json top = backend.Get("/v1/leaderboard/Rank", login.ticket).json();
        Json around = backend.Get("/v1/leaderboard/Rank/around/" + login.accountId, login.ticket).json();
        EXPECT_EQ(top["entries"][0]["displayName"], around["entries"][0]["displayName"]);
        return top["entries"][0]["displayName"].get<std::string>();
    };
    // Before a name is set, the entry carries an empty string rather than null or no field, either
    // of which would make get<std::string>() throw.
    EXPECT_EQ(shownName(), "");
    // The quotes in the second name check that it is escaped properly on its way into the
    // leaderboard JSON.
    for (const char* name : {"First", "Second \"quoted\""}) {
        ASSERT_EQ(backend.Post("/v1/account/display-name", Json{{"name", name}}.dump(), login.ticket).status, 200);
        EXPECT_EQ(shownName(), name);
    }
    // The new server has to find the latest name in storage, not the first one.
    backend.Restart();
    EXPECT_EQ(shownName(), "Second \"quoted\"");
}

}  // namespace
}  // namespace vantor::backend::testing
