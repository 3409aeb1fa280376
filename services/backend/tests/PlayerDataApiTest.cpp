// User data with public and private keys, and the title data of the config.
#include <gtest/gtest.h>

#include "BackendTestSupport.h"

namespace vantor::backend::testing {
namespace {

// A failed status check is only recorded, because ASSERT_EQ cannot be used in a function that
// returns a value. The parsing below therefore still runs on an error reply.
Json ReadData(const TestBackend& backend, const std::string& accountId, const std::string& ticket) {
    HttpResult reply = backend.Get("/v1/userdata/" + accountId, ticket);
    EXPECT_EQ(reply.status, 200) << reply.body;
    return reply.json()["data"];
}

TEST(PlayerDataApi, OwnerSeesEveryKeyOthersOnlyPublicOnes) {
    TestBackend backend;
    Login owner = backend.LoginAs("owner");
    Login other = backend.LoginAs("other");
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"Rank":"5000","PlayerName":"Ann"},"permission":"public"})", owner.ticket).status, 200);
    // Each write merges into what is stored: keys missing from this body, such as Rank, keep their
    // value and permission, as the read after the third write shows.
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"Secret":"s"},"permission":"private"})", owner.ticket).status, 200);
    // With no permission in the body the key becomes private, so the other account must not see
    // Default either.
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"Default":"d"}})", owner.ticket).status, 200);

    Json own = ReadData(backend, owner.accountId, owner.ticket);
    EXPECT_EQ(own, (Json{{"Rank", {{"value", "5000"}, {"permission", "public"}}},
                         {"PlayerName", {{"value", "Ann"}, {"permission", "public"}}},
                         {"Secret", {{"value", "s"}, {"permission", "private"}}},
                         {"Default", {{"value", "d"}, {"permission", "private"}}}}));
    Json seen = ReadData(backend, owner.accountId, other.ticket);
    EXPECT_EQ(seen, (Json{{"Rank", {{"value", "5000"}, {"permission", "public"}}},
                          {"PlayerName", {{"value", "Ann"}, {"permission", "public"}}}}));
    // An existing account that never wrote anything answers 200 with empty data, unlike an unknown
    // id, which gets 404.
    EXPECT_TRUE(ReadData(backend, other.accountId, other.ticket).empty());
}

TEST(PlayerDataApi, LaterWritesReplaceValuesAndPermissionNullRemoves) {
    TestBackend backend;
    Login login = backend.LoginAs("writer");
    Login reader = backend.LoginAs("reader");
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"A":"1","B":"2"},"permission":"public"})", login.ticket).status, 200);
    // One body can replace and remove at once. A goes from "1" and public to "3" and private, so
    // the permission follows the latest write, and the null drops B altogether.
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"A":"3","B":null},"permission":"private"})", login.ticket).status, 200);
    EXPECT_EQ(ReadData(backend, login.accountId, login.ticket), (Json{{"A", {{"value", "3"}, {"permission", "private"}}}}));
    // Made private again, the key is hidden from others.
    EXPECT_TRUE(ReadData(backend, login.accountId, reader.ticket).empty());
}

TEST(PlayerDataApi, AWriteOnlyEverTouchesTheCallersOwnAccount) {
    TestBackend backend;
    Login a = backend.LoginAs("a");
    Login b = backend.LoginAs("b");
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"Rank":"1"},"permission":"public"})", a.ticket).status, 200);
    // The body names no account, so the ticket alone decides where the write lands. Both accounts
    // use the same key with different values, which would expose a write that reached the wrong
    // one.
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"Rank":"999"},"permission":"public"})", b.ticket).status, 200);
    // Each value is read with the other account's ticket, which works because both writes were
    // public.
    EXPECT_EQ(ReadData(backend, a.accountId, b.ticket)["Rank"]["value"], "1");
    EXPECT_EQ(ReadData(backend, b.accountId, a.ticket)["Rank"]["value"], "999");
}

TEST(PlayerDataApi, UnknownAccountsAreNotFound) {
    TestBackend backend;
    Login login = backend.LoginAs("looker");
    // A malformed id gets the same 404 as a well-formed one that no account has, so callers cannot
    // expect a 400 here.
    for (const char* id : {"0000000000000001", "7FFFFFFFFFFFFFFF", "not-an-account", "06b7caa93bdaba0c", "FFFFFFFFFFFFFFFF"})
        EXPECT_EQ(backend.Get(std::string("/v1/userdata/") + id, login.ticket).status, 404) << id;
}

TEST(PlayerDataApi, BadWritesAreRefusedAndStoreNothing) {
    TestBackend backend;
    Login login = backend.LoginAs("careful");
    Json tooMany = Json::object();
    // Makes k0 to k32, 33 keys with valid names and values, so that their number is the only
    // ground for refusing the body.
    for (int i = 0; i < 33; ++i) tooMany["k" + std::to_string(i)] = "v";
    // The bodies cover syntax, shape, types, key names, permissions, unknown fields, sizes and
    // encoding. The size cases sit just past what is accepted: a key of 65 characters and a value
    // of 8 * 1024 + 1 = 8193 bytes. The last body is well-formed JSON, but nested 20 deep and not
    // an object.
    const std::string cases[] = {
        "{not json",
        R"(["data"])",
        R"({})",
        R"({"data":"text"})",
        R"({"data":{}})",
        R"({"data":{"A":5}})",
        R"({"data":{"A":{"nested":"x"}}})",
        R"({"data":{"bad key":"x"}})",
        R"({"data":{"A":"x"},"permission":"friends"})",
        R"({"data":{"A":"x"},"permission":1})",
        R"({"data":{"A":"x"},"extra":true})",
        Json{{"data", {{std::string(65, 'k'), "x"}}}}.dump(),
        Json{{"data", {{"A", std::string(8 * 1024 + 1, 'v')}}}}.dump(),
        Json{{"data", tooMany}}.dump(),
        std::string(R"({"data":{"A":")") + "\xff\xfe" + R"("}})",  // not UTF-8
        std::string(20, '[') + std::string(20, ']'),
    };
    // All bodies go to one account, so the single read after the loop shows whether any of them
    // stored something. Messages are cut to 80 characters to keep the 8 KiB body out of the
    // output.
    for (const std::string& body : cases) {
        HttpResult reply = backend.Post("/v1/userdata", body, login.ticket);
        EXPECT_EQ(reply.status, 400) << body.substr(0, 80);
        EXPECT_EQ(reply.json()["error"], "invalid_request") << body.substr(0, 80);
    }
    EXPECT_TRUE(ReadData(backend, login.accountId, login.ticket).empty());
    // The largest value allowed goes through.
    EXPECT_EQ(backend.Post("/v1/userdata", Json{{"data", {{"A", std::string(8 * 1024, 'v')}}}}.dump(), login.ticket).status, 200);
}

TEST(PlayerDataApi, AnAccountHoldsABoundedNumberOfKeys) {
    // A limit of 3 lets a handful of keys reach the bound.
    TestBackend backend([](BackendConfig& config) { config.maxUserDataKeys = 3; });
    Login login = backend.LoginAs("hoarder");
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"A":"1","B":"2"}})", login.ticket).status, 200);
    // Two keys are stored and two are new, and 2 + 2 = 4 exceeds 3. The write is refused as a
    // whole, although C alone would have fitted.
    HttpResult full = backend.Post("/v1/userdata", R"({"data":{"C":"3","D":"4"}})", login.ticket);
    EXPECT_EQ(full.status, 409);
    EXPECT_EQ(full.json()["error"], "limit_reached");
    // The refused write left nothing behind; replacing and removing still work.
    EXPECT_EQ(ReadData(backend, login.accountId, login.ticket).size(), 2u);
    // A is replaced, B removed and C added, so the account ends with 2 - 1 + 1 = 2 keys.
    EXPECT_EQ(backend.Post("/v1/userdata", R"({"data":{"A":"9","B":null,"C":"3"}})", login.ticket).status, 200);
    EXPECT_EQ(ReadData(backend, login.accountId, login.ticket).size(), 2u);
}

TEST(PlayerDataApi, TitleDataComesFromTheConfig) {
    TestBackend backend([](BackendConfig& config) { config.titleData = {{"version", "1.4.2"}, {"motd", "hello"}}; });
    Login login = backend.LoginAs("reader");
    HttpResult reply = backend.Get("/v1/titledata", login.ticket);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), (Json{{"data", {{"version", "1.4.2"}, {"motd", "hello"}}}}));

    // Without configured title data the reply still carries "data" as an empty object, so clients
    // need not handle a missing or null field.
    TestBackend bare;
    EXPECT_EQ(bare.Get("/v1/titledata", bare.LoginAs("x").ticket).json(), (Json{{"data", Json::object()}}));
}

TEST(PlayerDataApi, DataSurvivesARestart) {
    TestBackend backend;
    Login login = backend.LoginAs("persistent");
    ASSERT_EQ(backend.Post("/v1/userdata", R"({"data":{"GamesPlayed":"12"},"permission":"public"})", login.ticket).status, 200);
    backend.Restart();
    // The ticket was issued before the restart, so this read also needs the account and its ticket
    // to have survived, not just the stored value.
    EXPECT_EQ(ReadData(backend, login.accountId, login.ticket)["GamesPlayed"]["value"], "12");
}

}  // namespace
}  // namespace vantor::backend::testing
