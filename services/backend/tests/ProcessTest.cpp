// The executable itself: its first line, its exit codes, SIGTERM, and SIGKILL at random moments.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <fstream>
#include <random>
#include <thread>

#include "BackendTestSupport.h"
#include "ChildServer.h"
#include "PostgresTestSupport.h"

namespace vantor::backend::testing {
namespace {

// Puts kTestSecret, followed by a newline, into "secret" under dir and returns the path. The
// temporary stream closes at the end of its statement, so the file is complete before a child
// process reads it.
std::filesystem::path WriteSecret(const TempDir& dir) {
    std::filesystem::path file = dir.path / "secret";
    std::ofstream(file) << kTestSecret << "\n";
    return file;
}

// Runs one server under load, stops it with SIGTERM, then starts a second on the same data folder
// to compare what was stored with what the client saw acknowledged. The log is read last, while
// the second server still runs, so the shutdown line found there must come from the first.
TEST(BackendProcess, StartsPrintsItsAddressAndStopsCleanlyOnSigterm) {
    TempDir dir;
    ChildServer child(ServerArgs(dir.path / "data", WriteSecret(dir)), dir.path / "log");
    std::uint16_t port = child.WaitForPort();
    ASSERT_NE(port, 0) << child.FirstLine();
    HttpResult login = Request(port, "POST", "/v1/login/custom", R"({"customId":"a","create":true})");
    ASSERT_EQ(login.status, 200);
    std::string ticket = login.json()["ticket"];

    // Writes in flight when SIGTERM arrives are answered before the process goes.
    std::atomic<int> acked{0};
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        // Values rise by one per request, so the single stored "n" tells how far the writes got: a
        // stored 7 covers acknowledgements 1 to 7.
        for (int n = 1; !stop; ++n) {
            try {
                if (Request(port, "POST", "/v1/userdata", Json{{"data", {{"n", std::to_string(n)}}}}.dump(), ticket).status != 200) break;
                // Set only after a 200, so acked never runs ahead of what the server has
                // confirmed.
                acked = n;
            } catch (const std::exception&) {
                break;  // the listener has closed
            }
        }
    });
    // Gives the writer time for at least one acknowledged write; without one, the ASSERT_GT on
    // acked below fails.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    child.Signal(SIGTERM);
    int status = child.Wait();
    // Ends the loop even if no request has failed by now. The join must come before the ASSERT
    // lines, which return from the test: destroying a joinable std::thread terminates the program.
    stop = true;
    writer.join();
    // Tells an orderly exit from death by signal: a process that SIGTERM simply killed would have
    // no exit code to compare.
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_GT(acked.load(), 0);

    // Same data folder and same secret file, so the ticket issued by the first server can be used
    // against the second.
    ChildServer again(ServerArgs(dir.path / "data", dir.path / "secret"), dir.path / "log");
    std::uint16_t port2 = again.WaitForPort();
    ASSERT_NE(port2, 0);
    Json data = Request(port2, "GET", "/v1/userdata/" + login.json()["accountId"].get<std::string>(), "", ticket).json();
    // Not an exact match: a write may be stored although its reply never reached the client, which
    // leaves the stored value above acked.
    EXPECT_GE(std::stoi(data["data"]["n"]["value"].get<std::string>()), acked.load());

    // One line per request, naming the account but never the ticket or the secret.
    std::ifstream log(dir.path / "log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("request method=POST path=\"/v1/login/custom\" route=\"/v1/login/custom\" status=200"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("account=" + login.json()["accountId"].get<std::string>()), std::string::npos);
    EXPECT_NE(text.find("shutting down signal=15"), std::string::npos);
    EXPECT_EQ(text.find(ticket), std::string::npos);
    EXPECT_EQ(text.find(kTestSecret), std::string::npos);
}

// Each case breaks one setting and keeps the others usable, so the exit code belongs to that
// setting. Unusable values expect 1, a command line without --token-secret-file expects 2, and
// --help expects 0.
TEST(BackendProcess, RefusesToStartWithBadSettings) {
    TempDir dir;
    std::ofstream(dir.path / "short") << "short\n";
    std::filesystem::path good = WriteSecret(dir);
    std::ofstream(dir.path / "not-a-dir") << "x";
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    } cases[] = {
        {{"--data-dir", (dir.path / "d").string(), "--token-secret-file", (dir.path / "short").string()}, 1},
        {{"--data-dir", (dir.path / "d").string(), "--token-secret-file", (dir.path / "none").string()}, 1},
        {{"--data-dir", (dir.path / "not-a-dir").string(), "--token-secret-file", good.string()}, 1},
        {{"--data-dir", (dir.path / "d").string(), "--token-secret-file", good.string(), "--listen", "256.1.1.1:0"}, 1},
        {{"--data-dir", (dir.path / "d").string(), "--token-secret-file", good.string(), "--postgres",
          "host=/nonexistent-folder port=1 dbname=x"}, 1},
        {{"--data-dir", (dir.path / "d").string()}, 2},
        {{"--help"}, 0},
    };
    for (const Case& c : cases) {
        ChildServer child(c.args, dir.path / "log");
        // No signal is sent here: each process has to end by itself.
        int status = child.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << c.args[0];
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode) << c.args.back();
        if (c.exitCode != 0) EXPECT_EQ(child.FirstLine(100), "") << "a server that did not start printed an address";
    }
    // The log says why, and never holds the secret.
    std::ifstream log(dir.path / "log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // This message belongs to the first case, whose secret "short" has 5 characters, so the log
    // has to keep its text through the later starts.
    EXPECT_NE(text.find("at least 32 are needed"), std::string::npos) << text;
    EXPECT_EQ(text.find(kTestSecret), std::string::npos);
}

// A reply of 200 means the write is on disk: SIGKILL at random moments while a client writes
// increasing values, and after every restart the last acknowledged value (or a later one)
// is there, in the user data and in the rebuilt leaderboard alike.
void KillRepeatedlyWhileWriting(const TempDir& dir, const std::vector<std::string>& args, int kKills) {
    // Seeded afresh on each run, so the kill moments differ from run to run.
    std::mt19937 rng(std::random_device{}());
    std::string ticket, accountId;
    // These outlive the loop: each restart is checked against what earlier rounds sent and had
    // acknowledged. lastSent also keeps the values rising across restarts.
    long lastAckedData = 0, lastAckedStat = 0, lastSent = 0;
    int restartsChecked = 0;

    for (int kill = 0; kill < kKills; ++kill) {
        ChildServer child(args, dir.path / "log");
        // Rounds 9, 19, 29 and so on are killed 0 to just under 15 ms after launch, without
        // waiting for a port. They write and check nothing; the next full round finds out whether
        // the data came through.
        if (kill % 10 == 9) {
            // Some kills land in start-up: opening the database, WAL recovery, the index rebuild.
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 15000));
            child.Signal(SIGKILL);
            child.Wait();
            continue;
        }
        std::uint16_t port = child.WaitForPort();
        ASSERT_NE(port, 0) << "restart " << kill << " did not listen";
        // Only the first full round logs in. Later rounds reuse its ticket, so they also show that
        // a ticket outlives the process that issued it.
        if (ticket.empty()) {
            HttpResult login = Request(port, "POST", "/v1/login/custom", R"({"customId":"durable","create":true})");
            ASSERT_EQ(login.status, 200);
            ticket = login.json()["ticket"];
            accountId = login.json()["accountId"];
        } else {
            HttpResult data = Request(port, "GET", "/v1/userdata/" + accountId, "", ticket);
            ASSERT_EQ(data.status, 200) << "the ticket did not survive restart " << kill;
            // No "n" yet counts as 0, which is valid when the kill came before any user data was
            // stored.
            long stored = data.json()["data"].contains("n") ? std::stol(data.json()["data"]["n"]["value"].get<std::string>()) : 0;
            EXPECT_GE(stored, lastAckedData) << "restart " << kill;
            // Upper bound: the stored value may exceed the last acknowledged one if the kill fell
            // between the write and its reply, but it cannot exceed what was sent.
            EXPECT_LE(stored, lastSent);
            Json mine = Request(port, "GET", "/v1/leaderboard/Rank/around/" + accountId, "", ticket).json()["entries"];
            long ranked = mine.empty() ? 0 : mine[0]["value"].get<long>();
            EXPECT_GE(ranked, lastAckedStat) << "restart " << kill;
            EXPECT_LE(ranked, lastSent);
            // Raises the floor to what was just read: a value seen after one restart must not
            // vanish in the next, even if its own reply was lost.
            lastAckedData = std::max(lastAckedData, stored);
            lastAckedStat = std::max(lastAckedStat, ranked);
            ++restartsChecked;
        }

        std::atomic<bool> dead{false};
        std::thread writer([&] {
            while (!dead) {
                // Counted before sending, so a request cut off by the kill is still covered by the
                // upper bound.
                long n = ++lastSent;
                // Odd values go to the user data and even ones to the statistic: 1, 3, 5 and 2, 4,
                // 6. Each series rises by itself and has its own last acknowledged value.
                bool stat = n % 2 == 0;
                try {
                    HttpResult reply = stat ? Request(port, "POST", "/v1/statistics", Json{{"statistics", {{"Rank", n}}}}.dump(), ticket)
                                            : Request(port, "POST", "/v1/userdata", Json{{"data", {{"n", std::to_string(n)}}}}.dump(), ticket);
                    if (reply.status != 200) break;
                    (stat ? lastAckedStat : lastAckedData) = n;
                } catch (const std::exception&) {
                    break;
                }
            }
        });
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 30000));
        child.Signal(SIGKILL);
        child.Wait();
        // The writer is joined before the next round, so the plain long counters are never touched
        // by two threads at once.
        dead = true;
        writer.join();
    }
    // Guards against a run that checks too little. With 110 kills, 11 land in start-up and one
    // round logs in, leaving 98 checks against a minimum of 88; with 30 kills it is 26 against 24.
    EXPECT_GE(restartsChecked, kKills * 8 / 10);
    EXPECT_GT(lastAckedData + lastAckedStat, 0);
}

TEST(BackendKillDurability, EveryAcknowledgedWriteSurvivesSigkill) {
    TempDir dir;
    KillRepeatedlyWhileWriting(dir, ServerArgs(dir.path / "data", WriteSecret(dir)), 110);
}

// The same on PostgreSQL: the process dies, the database stays, and a 200 meant committed.
TEST(BackendKillDurability, EveryAcknowledgedWriteSurvivesSigkillOnPostgres) {
    std::string why;
    PostgresServer* server = SharedPostgres(why);
    if (server == nullptr) GTEST_SKIP() << why;
    TempDir dir;
    std::vector<std::string> args = ServerArgs(dir.path / "data", WriteSecret(dir));
    // Adds the connection string of a new database to the usual arguments. Every restart gets the
    // same args, so all rounds share that database.
    args.insert(args.end(), {"--postgres", server->CreateDatabase()});
    KillRepeatedlyWhileWriting(dir, args, 30);
}

}  // namespace
}  // namespace vantor::backend::testing
