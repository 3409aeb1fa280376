// Realtime tokens: what the room server will check, through the route and the verifier.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"
#include "backend/Crypto.h"
#include "backend/RealtimeToken.h"

namespace vantor::backend::testing {
namespace {

// Handed directly to the sign and verify functions; the route test further down checks against
// kTestSecret instead, the server's own secret.
constexpr const char* kSecret = "a-secret-that-is-long-enough-for-hs256!";

TEST(RealtimeToken, RoundTripsAndStopsAtExpiry) {
    // Issued at 1000 and expiring at 1060. The time to check against is an argument, so both sides
    // of the limit are tested without waiting: 1059 is accepted, 1060 is already too late.
    RealtimeClaims claims{"0123456789ABCDEF", "app-1", 1000, 1060};
    std::string token = SignRealtimeToken(claims, kSecret);
    auto verified = VerifyRealtimeToken(token, kSecret, 1059);
    ASSERT_TRUE(verified) << verified.error().message;
    EXPECT_EQ(verified->accountId, claims.accountId);
    EXPECT_EQ(verified->appId, claims.appId);
    EXPECT_EQ(verified->issuedAt, 1000);
    EXPECT_EQ(verified->expiresAt, 1060);
    auto expired = VerifyRealtimeToken(token, kSecret, 1060);
    ASSERT_FALSE(expired);
    EXPECT_EQ(expired.error().message, "token has expired");
}

TEST(RealtimeToken, RefusesForgedAndTamperedTokens) {
    std::string token = SignRealtimeToken({"0123456789ABCDEF", "app", 0, 100}, kSecret);
    std::size_t dot1 = token.find('.');
    std::size_t dot2 = token.rfind('.');
    std::string header = token.substr(0, dot1);
    std::string signature = token.substr(dot2 + 1);
    std::string otherPayload = Base64UrlEncode(R"({"sub":"FEDCBA9876543210","aud":"app","iat":0,"exp":100})");
    std::string unsignedHeader = Base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
    std::string flipped = token;
    // Changes the third signature character, and always to a different one. An inner character
    // counts in full, while the last one of unpadded base64 can hold spare bits that do not affect
    // the decoded bytes.
    flipped[dot2 + 3] = flipped[dot2 + 3] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        header + "." + otherPayload + "." + signature,                         // someone else's account
        flipped,                                                               // signature altered
        unsignedHeader + "." + token.substr(dot1 + 1, dot2 - dot1 - 1) + ".",  // "none" algorithm
        token.substr(0, dot2),                                                 // signature dropped
        "",
        "a.b.c",
        SignRealtimeToken({"0123456789ABCDEF", "app", 0, 100}, "another-secret-of-enough-length-000"),
    };
    // Time 50 lies between issue at 0 and expiry at 100, so expiry cannot be what gets these
    // tokens refused.
    for (const std::string& forged : cases) EXPECT_FALSE(VerifyRealtimeToken(forged, kSecret, 50)) << forged;
}

TEST(RealtimeTokenApi, IssuesATokenForTheCallersAccount) {
    TestBackend backend([](BackendConfig& config) { config.realtimeTokenTtlSeconds = 300; });
    Login login = backend.LoginAs("shooter");
    // The spaces around the id are deliberate input: the claim must return them untouched, not
    // trimmed.
    HttpResult reply = backend.Post("/v1/realtime-token", R"({"appId":"  0f9c  "})", login.ticket);
    ASSERT_EQ(reply.status, 200) << reply.body;
    std::string token = reply.json()["token"];
    std::int64_t expiresAt = reply.json()["expiresAt"];
    // Takes the time from the reply instead of the clock: expiresAt - 1 is the last valid second,
    // however slowly the test runs.
    auto claims = VerifyRealtimeToken(token, kTestSecret, expiresAt - 1);
    ASSERT_TRUE(claims) << claims.error().message;
    EXPECT_EQ(claims->accountId, login.accountId);
    EXPECT_EQ(claims->appId, "  0f9c  ");
    EXPECT_EQ(claims->expiresAt - claims->issuedAt, 300);
    EXPECT_FALSE(VerifyRealtimeToken(token, kTestSecret, expiresAt));
    // Checked at a time when the right secret succeeds, so only the secret can cause the refusal.
    EXPECT_FALSE(VerifyRealtimeToken(token, "not-the-server-secret-but-long-enough", expiresAt - 1));

    // In turn: appId missing, empty, not a text, accompanied by an unknown field, and too long.
    for (const char* bad : {R"({})", R"({"appId":""})", R"({"appId":5})", R"({"appId":"a","room":"b"})",
                            R"({"appId":"0123456789012345678901234567890123456789012345678901234567890123456789"})"})
        EXPECT_EQ(backend.Post("/v1/realtime-token", bad, login.ticket).status, 400) << bad;
}

}  // namespace
}  // namespace vantor::backend::testing
