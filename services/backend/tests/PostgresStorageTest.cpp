// What only PostgreSQL storage does: several instances on one database (shared accounts and
// tickets, rankings that follow each other, a view granted once), group commit with a refused
// write in the batch, the schema's version, and values PostgreSQL text could not hold. The
// route tests run on PostgreSQL as well (the "postgres." tests).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <future>
#include <random>
#include <thread>

#include "BackendTestSupport.h"
#include "ChildServer.h"
#include "PostgresTestSupport.h"
#include "backend/Metrics.h"
#include "backend/PostgresStorage.h"

namespace vantor::backend::testing {
namespace {

using Clock = std::chrono::steady_clock;

class PostgresTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        server_ = SharedPostgres(why);
        if (server_ == nullptr) GTEST_SKIP() << why;
        uri_ = server_->CreateDatabase();
    }
    // An instance on this test's database.
    std::unique_ptr<TestBackend> Instance(std::function<void(BackendConfig&)> tweak = {}) {
        return std::make_unique<TestBackend>([this, tweak](BackendConfig& config) {
            config.postgresUri = uri_;
            if (tweak) tweak(config);
        });
    }

    PostgresServer* server_ = nullptr;
    std::string uri_;
};

// The whole Rank board of an instance, top to bottom, as (account, value) pairs.
std::vector<std::pair<std::string, std::int64_t>> Board(const TestBackend& backend, const std::string& ticket) {
    std::vector<std::pair<std::string, std::int64_t>> board;
    for (int start = 0;; start += 100) {
        Json entries = backend.Get("/v1/leaderboard/Rank?start=" + std::to_string(start) + "&max=100", ticket).json()["entries"];
        for (const Json& e : entries) board.emplace_back(e["accountId"].get<std::string>(), e["value"].get<std::int64_t>());
        if (entries.size() < 100) return board;
    }
}

TEST_F(PostgresTest, InstancesShareAccountsAndTicketsAndCreateACustomIdOnce) {
    auto a = Instance();
    auto b = Instance();
    Login onA = a->LoginAs("shared-device");
    ASSERT_TRUE(onA.newlyCreated);
    // A load balancer sends the next call anywhere: the ticket holds on the other instance.
    EXPECT_EQ(b->Post("/v1/account/display-name", R"({"name":"Ada"})", onA.ticket).status, 200);
    Login onB = b->LoginAs("shared-device");
    EXPECT_FALSE(onB.newlyCreated);
    EXPECT_EQ(onB.accountId, onA.accountId);

    // The same new device logging in on both at once gets one account, created once.
    for (int round = 0; round < 10; ++round) {
        std::string body = Json{{"customId", "racer-" + std::to_string(round)}, {"create", true}}.dump();
        auto first = std::async(std::launch::async, [&] { return a->Post("/v1/login/custom", body); });
        auto second = std::async(std::launch::async, [&] { return b->Post("/v1/login/custom", body); });
        HttpResult x = first.get(), y = second.get();
        ASSERT_EQ(x.status, 200) << x.body;
        ASSERT_EQ(y.status, 200) << y.body;
        EXPECT_EQ(x.json()["accountId"], y.json()["accountId"]);
        EXPECT_NE(x.json()["newlyCreated"].get<bool>(), y.json()["newlyCreated"].get<bool>()) << "round " << round;
    }
}

// Both instances write the same accounts' scores at once (so rows race across instances);
// within a second each instance's board, answered from its own index, equals the stored
// order that a fresh instance rebuilds from the database.
TEST_F(PostgresTest, RankingsOfSeveralInstancesFollowEachOtherWithinASecond) {
    auto a = Instance();
    auto b = Instance();
    std::vector<Login> players;
    // Few players and many writers, so both instances often wait on the same row.
    for (int i = 0; i < 8; ++i) players.push_back((i % 2 ? a : b)->LoginAs("p" + std::to_string(i)));
    std::atomic<bool> failed{false};
    auto writer = [&](TestBackend& instance, unsigned seed) {
        std::mt19937 rng(seed);
        for (int n = 0; n < 100 && !failed; ++n) {
            const Login& p = players[rng() % players.size()];
            std::int64_t value = static_cast<std::int64_t>(rng() % 5);  // few values: many ties
            if (instance.Post("/v1/statistics", Json{{"statistics", {{"Rank", value}}}}.dump(), p.ticket).status != 200) failed = true;
        }
    };
    std::vector<std::thread> writers;
    for (unsigned t = 0; t < 12; ++t) writers.emplace_back(writer, std::ref(t % 2 ? *a : *b), 17 + t);
    for (std::thread& t : writers) t.join();
    ASSERT_FALSE(failed);
    auto written = Clock::now();

    auto stored = Instance();
    auto truth = Board(*stored, players[0].ticket);
    ASSERT_EQ(truth.size(), players.size());
    for (TestBackend* instance : {a.get(), b.get()}) {
        auto board = Board(*instance, players[0].ticket);
        while (board != truth && Clock::now() - written < std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            board = Board(*instance, players[0].ticket);
        }
        EXPECT_EQ(board, truth) << (instance == a.get() ? "instance a" : "instance b");
        // Batches lock rows in one shared order, so none had to be undone for a deadlock.
        std::string metrics = instance->Get("/metrics").body;
        EXPECT_NE(metrics.find("\nvantor_backend_storage_batch_retries_total 0\n"), std::string::npos);
        EXPECT_EQ(metrics.find("\nvantor_backend_leaderboard_followed_records_total 0\n"), std::string::npos);
    }
}

// The database closes every connection (as a restart or a fail-over does): the next calls
// are answered on fresh ones without an error, and the follower, which missed whatever was
// announced meanwhile, catches up by reading the stored statistics again.
TEST_F(PostgresTest, ConnectionsTheServerClosesAreReplacedAndTheFollowerCatchesUp) {
    auto a = Instance();
    auto b = Instance();
    Login player = a->LoginAs("player");
    auto rankOnB = [&] {
        Json mine = b->Get("/v1/leaderboard/Rank/around/" + player.accountId + "?max=1", player.ticket).json()["entries"];
        return mine.empty() ? std::int64_t{-1} : mine[0]["value"].get<std::int64_t>();
    };
    auto waitForRankOnB = [&](std::int64_t value, std::chrono::milliseconds limit) {
        auto start = Clock::now();
        while (rankOnB() != value && Clock::now() - start < limit) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return rankOnB();
    };
    ASSERT_EQ(a->Post("/v1/statistics", R"({"statistics":{"Rank":1}})", player.ticket).status, 200);
    ASSERT_EQ(waitForRankOnB(1, std::chrono::seconds(1)), 1);

    server_->Exec(uri_, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Written while b's follower is away: the notice of it reaches nobody.
    HttpResult write = a->Post("/v1/statistics", R"({"statistics":{"Rank":2}})", player.ticket);
    EXPECT_EQ(write.status, 200) << write.body;
    HttpResult read = b->Get("/v1/userdata/" + player.accountId, player.ticket);
    EXPECT_EQ(read.status, 200) << read.body;
    EXPECT_EQ(waitForRankOnB(2, std::chrono::seconds(3)), 2);
    // And the feed itself works again.
    ASSERT_EQ(a->Post("/v1/statistics", R"({"statistics":{"Rank":3}})", player.ticket).status, 200);
    EXPECT_EQ(waitForRankOnB(3, std::chrono::seconds(1)), 3);
}

// Rebuilding at start and catching up after a lost feed read the statistics in pages: a
// board several pages long comes back whole and in order, and a change only the catch-up can
// see (made behind the service's back, so nothing announced it) arrives from a late page.
TEST_F(PostgresTest, BoardsOfManyPagesAreRebuiltWholeAndCaughtUpOn) {
    Instance();  // makes the schema
    constexpr int kAccounts = 45000;
    const std::string n = std::to_string(kAccounts);
    server_->Exec(uri_, "INSERT INTO accounts(id, custom_id, created_at) SELECT g, 'bulk-' || g, 0 FROM generate_series(1, " + n + ") g");
    // Rank: 45 accounts share each value; among them the larger id reached it first.
    server_->Exec(uri_, "INSERT INTO statistics(account, name, value, sequence) SELECT g, 'Rank', g % 1000, " + n +
                            " + 1 - g FROM generate_series(1, " + n + ") g");
    server_->Exec(uri_, "INSERT INTO statistics(account, name, value, sequence) SELECT g, 'Challenge', g, g FROM generate_series(1, " + n + ") g");
    server_->Exec(uri_, "SELECT setval('statistics_sequence', " + n + " + 1)");  // as if the service had drawn them
    auto backend = Instance();
    Login viewer = backend->LoginAs("viewer");
    std::string metrics = backend->Get("/metrics").body;
    EXPECT_NE(metrics.find("vantor_backend_leaderboard_entries{statistic=\"Rank\"} " + n), std::string::npos);
    EXPECT_NE(metrics.find("vantor_backend_leaderboard_entries{statistic=\"Challenge\"} " + n), std::string::npos);

    Json top = backend->Get("/v1/leaderboard/Rank?max=10", viewer.ticket).json()["entries"];
    ASSERT_EQ(top.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(top[k]["accountId"], FormatAccountId(static_cast<AccountId>(kAccounts - 1 - 1000 * k))) << k;
        EXPECT_EQ(top[k]["value"], 999);
    }
    // Account 1 holds 1, reached last among the 45 holders of 1; below it only the 45 zeros.
    Json one = backend->Get("/v1/leaderboard/Rank/around/" + FormatAccountId(1) + "?max=1", viewer.ticket).json()["entries"];
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]["position"], kAccounts - 45 - 1);

    const AccountId late = 40000;  // its rows sit in the last pages of the catch-up
    server_->Exec(uri_, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                        "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    server_->Exec(uri_, "UPDATE statistics SET value = 1000000, sequence = nextval('statistics_sequence') "
                        "WHERE account = 40000 AND name = 'Challenge'");
    auto start = Clock::now();
    Json first;
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        HttpResult reply = backend->Get("/v1/leaderboard/Challenge?max=1", viewer.ticket);
        if (reply.status == 200) first = reply.json()["entries"];
    } while ((first.empty() || first[0]["accountId"] != FormatAccountId(late)) && Clock::now() - start < std::chrono::seconds(5));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]["accountId"], FormatAccountId(late));
    EXPECT_EQ(first[0]["value"], 1000000);
}

TEST_F(PostgresTest, ARewardedViewIsGrantedOnceWhenTwoInstancesRaceOnIt) {
    auto a = Instance();
    auto b = Instance();
    Login viewer = a->LoginAs("viewer");
    for (int round = 0; round < 10; ++round) {
        std::string view = a->Get("/v1/ads/rewarded", viewer.ticket).json()["viewId"];
        std::string complete = "/v1/ads/rewarded/" + view + "/complete";
        auto onA = std::async(std::launch::async, [&] { return a->Post(complete, "", viewer.ticket); });
        auto onB = std::async(std::launch::async, [&] { return b->Post(complete, "", viewer.ticket); });
        Json x = onA.get().json(), y = onB.get().json();
        ASSERT_TRUE(x["granted"].is_boolean() && y["granted"].is_boolean()) << x << y;
        EXPECT_NE(x["granted"].get<bool>(), y["granted"].get<bool>()) << "round " << round;
        EXPECT_EQ(b->Post(complete, "", viewer.ticket).json()["granted"], false);
    }
}

TEST_F(PostgresTest, UserDataKeepsAnyUtf8TextAndSurvivesARestart) {
    auto backend = Instance();
    Login owner = backend->LoginAs("owner");
    // U+0000 is valid in JSON and UTF-8 but not in a PostgreSQL text value.
    const std::string awkward = std::string("nul\0inside", 10) + " \xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xAF '; DROP TABLE accounts; --";
    ASSERT_EQ(backend->Post("/v1/userdata", Json{{"data", {{"odd", awkward}}}, {"permission", "public"}}.dump(), owner.ticket).status, 200);
    backend->Restart();
    Json data = backend->Get("/v1/userdata/" + owner.accountId, owner.ticket).json()["data"];
    EXPECT_EQ(data["odd"]["value"].get<std::string>(), awkward);
    EXPECT_EQ(data["odd"]["permission"], "public");
}

// Storage itself, below HTTP: writes queued together share commits, and one refused write
// in a batch (over the key limit) leaves the others of that batch written.
TEST_F(PostgresTest, ARefusedWriteInAGroupCommitLeavesTheOthersWritten) {
    Metrics metrics;
    auto opened = PostgresStorage::Open(uri_, StorageLimits{2}, &metrics);
    ASSERT_TRUE(opened) << opened.error().message;
    PostgresStorage& storage = **opened;
    auto login = [&](const std::string& id) {
        std::promise<Result<LoginOutcome>> done;
        storage.Login(id, true, Sha256(id), 4102444800, [&](Result<LoginOutcome> r) { done.set_value(std::move(r)); });
        Result<LoginOutcome> outcome = done.get_future().get();
        EXPECT_TRUE(outcome) << outcome.error().message;
        return outcome ? outcome->account : AccountId{0};
    };
    std::vector<AccountId> accounts;
    for (int i = 0; i < 40; ++i) accounts.push_back(login("batch-" + std::to_string(i)));

    // Queued back to back, so they ride in few transactions; every third asks for three keys.
    std::vector<std::promise<Status>> outcomes(accounts.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        std::vector<UserDataChange> changes{{"a", "1"}, {"b", "2"}};
        if (i % 3 == 0) changes.push_back({"c", "3"});
        storage.UpdateUserData(accounts[i], changes, Permission::Private,
                               [&outcomes, i](Status s) { outcomes[i].set_value(std::move(s)); });
    }
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        Status status = outcomes[i].get_future().get();
        Result<UserData> stored = storage.ReadUserData(accounts[i], true);
        ASSERT_TRUE(stored);
        if (i % 3 == 0) {
            ASSERT_FALSE(status) << i;
            EXPECT_EQ(status.error().kind, ErrorKind::Conflict);
            EXPECT_TRUE(stored->empty()) << "a refused write left keys behind for " << i;
        } else {
            EXPECT_TRUE(status) << i;
            EXPECT_EQ(stored->size(), 2u) << i;
        }
    }
    std::string rendered = metrics.Render();
    auto counter = [&](const std::string& name) {
        auto at = rendered.find("\n" + name + " ");
        return at == std::string::npos ? -1.0 : std::stod(rendered.substr(at + name.size() + 2));
    };
    double commits = counter("vantor_backend_storage_commits_total");
    double writes = counter("vantor_backend_storage_committed_writes_total");
    EXPECT_EQ(writes, 80.0);
    EXPECT_LT(commits, writes) << "writes queued together should share commits";
}

TEST_F(PostgresTest, TheSchemaIsMadeOnceAndANewerOneIsRefused) {
    {
        auto first = PostgresStorage::Open(uri_, StorageLimits{}, nullptr);
        ASSERT_TRUE(first) << first.error().message;
        auto second = PostgresStorage::Open(uri_, StorageLimits{}, nullptr);
        ASSERT_TRUE(second) << "opening a database that has the schema: " << second.error().message;
    }
    server_->Exec(uri_, "INSERT INTO vantor_schema(version) VALUES (2)");
    auto refused = PostgresStorage::Open(uri_, StorageLimits{}, nullptr);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().message.find("newer vantor-backend"), std::string::npos) << refused.error().message;
}

TEST_F(PostgresTest, AnUnreachableDatabaseStopsTheStartWithoutShowingTheUri) {
    auto opened = PostgresStorage::Open("host=/nonexistent-folder port=1 user=vantor password=hunter2 dbname=x",
                                        StorageLimits{}, nullptr);
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message.find("hunter2"), std::string::npos) << opened.error().message;
}

// The real executables, as an operator runs them: two vantor-backend processes on one
// PostgreSQL, and a score posted to one shows in the other's leaderboard within a second.
TEST_F(PostgresTest, TwoProcessesOnOneDatabaseShowEachOthersScoresWithinASecond) {
    TempDir dir;
    std::filesystem::path secret = dir.path / "secret";
    std::ofstream(secret) << kTestSecret << "\n";
    auto args = [&](const std::string& name) {
        std::vector<std::string> a = ServerArgs(dir.path / name, secret);
        a.insert(a.end(), {"--postgres", uri_});
        return a;
    };
    ChildServer one(args("one"), dir.path / "one.log");
    ChildServer two(args("two"), dir.path / "two.log");
    std::uint16_t portOne = one.WaitForPort(), portTwo = two.WaitForPort();
    ASSERT_NE(portOne, 0);
    ASSERT_NE(portTwo, 0);

    HttpResult login = Request(portOne, "POST", "/v1/login/custom", R"({"customId":"sniper","create":true})");
    ASSERT_EQ(login.status, 200);
    std::string ticket = login.json()["ticket"], account = login.json()["accountId"];
    for (std::int64_t value : {120, 450}) {
        ASSERT_EQ(Request(portOne, "POST", "/v1/statistics", Json{{"statistics", {{"Rank", value}}}}.dump(), ticket).status, 200);
        auto posted = Clock::now();
        Json entries;
        do {
            entries = Request(portTwo, "GET", "/v1/leaderboard/Rank/around/" + account + "?max=1", "", ticket).json()["entries"];
            if (!entries.empty() && entries[0]["value"] == value) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        } while (Clock::now() - posted < std::chrono::seconds(1));
        ASSERT_EQ(entries.size(), 1u) << "the other process never ranked the account";
        EXPECT_EQ(entries[0]["value"], value) << "not followed within a second";
        EXPECT_EQ(entries[0]["position"], 0);
    }
    // And the other way round, with a tie: the earlier holder of 450 stays first everywhere.
    HttpResult other = Request(portTwo, "POST", "/v1/login/custom", R"({"customId":"spotter","create":true})");
    ASSERT_EQ(other.status, 200);
    ASSERT_EQ(Request(portTwo, "POST", "/v1/statistics", R"({"statistics":{"Rank":450}})", other.json()["ticket"]).status, 200);
    auto posted = Clock::now();
    Json top;
    do {
        top = Request(portOne, "GET", "/v1/leaderboard/Rank?max=10", "", ticket).json()["entries"];
        if (top.size() == 2) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (Clock::now() - posted < std::chrono::seconds(1));
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0]["accountId"], account);
    EXPECT_EQ(top[1]["accountId"], other.json()["accountId"]);
}

}  // namespace
}  // namespace vantor::backend::testing
