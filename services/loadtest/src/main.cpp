// vantor-load: drives N keep-alive connections (one request in flight each) against
// vantor-backend or Redis for a fixed time or operation count, and reports throughput and
// latency percentiles; and WebSocket workloads against vantor-realtime (idle connections,
// move relay latency beside vantor-ws-echo). bench/backend_load.sh and
// bench/realtime_load.sh run the benchmarks with it.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "Connections.h"
#include "Realtime.h"
#include "Seed.h"
#include "Workloads.h"

namespace {

using namespace vantor::load;

// Each option is bound by reference, so the options object must outlive the parse; main keeps it
// as a local. A value outside its range is a parse error, so no run starts with, say, 0
// connections or threads. capture_default_str copies the value held at this moment into the help
// text, so defaults have to be set before this call.
void AddRunOptions(CLI::App& command, RunOptions& options) {
    command.add_option("--connections", options.connections, "concurrent connections")->check(CLI::Range(1, 10000))->capture_default_str();
    command.add_option("--client-threads", options.threads, "threads of this tool")->check(CLI::Range(1, 256))->capture_default_str();
    command.add_option("--duration", options.durationSeconds, "seconds measured")->check(CLI::Range(0.1, 3600.0))->capture_default_str();
    command.add_option("--warmup", options.warmupSeconds, "seconds run before measuring")->check(CLI::Range(0.0, 600.0))->capture_default_str();
    command.add_option("--operations", options.maxOperations, "stop after this many measured operations (0: time only)")
        ->capture_default_str();
}

// Takes a copy, because sorting the caller's vector would break the round-by-round pairing main
// does later. {3, 1, 2} gives 2; {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // Must come before the even case below, where an empty vector would index mid - 1 with mid at
    // 0.
    if (values.empty()) return 0;
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

// Declares every subcommand first, parses once, then runs the one that was given. The exit status
// is 0 for a clean run, 1 when a run had errors, did nothing or threw, and 2 when rt-relay or
// leaderboard got no target. Parse errors leave with CLI11's own status.
int main(int argc, char** argv) {
    CLI::App app{"vantor-load: load generator for vantor-backend, with Redis as the yardstick"};
    // Exactly one subcommand per call. This lets several of them bind the same variables, and lets
    // the code after the parse treat leaderboard as what remains when no other matched.
    app.require_subcommand(1);

    RunOptions run;
    std::string http, redis;

    auto* loginWrite = app.add_subcommand("login-write", "guest login with a new custom id, then a user-data write");
    // Process id plus clock ticks makes the default prefix differ between runs, so logins create
    // new accounts instead of finding those of an earlier run.
    std::string idPrefix = "load-" + std::to_string(getpid()) + "-" +
                           std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    loginWrite->add_option("--http", http, "the server, HOST:PORT")->required();
    loginWrite->add_option("--id-prefix", idPrefix, "custom ids are PREFIX-cCONNECTION-N (default unique per run)");
    AddRunOptions(*loginWrite, run);

    // Also bound by seed-redis for its --redis-key, so seeding and measuring use the same sorted
    // set unless one of them is told otherwise.
    LeaderboardOptions board;
    int rounds = 3;
    auto* leaderboard = app.add_subcommand(
        "leaderboard", "top 10 + around a random seeded player; with both --http and --redis, alternating rounds of each");
    // Neither target is marked required, since one is enough; that at least one was given is
    // checked after the parse.
    leaderboard->add_option("--http", http, "vantor-backend, HOST:PORT");
    leaderboard->add_option("--redis", redis, "redis-server, HOST:PORT");
    // Has to be no larger than the count that was seeded: the around-me request picks a random
    // player below this number, and a larger one would ask for players that do not exist.
    leaderboard->add_option("--players", board.players, "players seeded (seed-sql / seed-redis)")->required();
    leaderboard->add_option("--statistic", board.statistic, "the server's leaderboard")->capture_default_str();
    leaderboard->add_option("--redis-key", board.redisKey, "the sorted set")->capture_default_str();
    leaderboard->add_option("--rounds", rounds, "rounds per target")->check(CLI::Range(1, 100))->capture_default_str();
    AddRunOptions(*leaderboard, run);

    std::string path, loginPrefix;
    auto* get = app.add_subcommand("get", "GET one path over and over: what a single route costs");
    get->add_option("--http", http, "the server, HOST:PORT")->required();
    get->add_option("--path", path, "e.g. /healthz")->required();
    get->add_option("--login-prefix", loginPrefix, "log each connection in as PREFIX-N first and send its ticket");
    AddRunOptions(*get, run);

    std::uint64_t players = 0;
    auto* seedSql = app.add_subcommand("seed-sql", "print SQL that seeds a vantor-backend database for the sqlite3 shell");
    seedSql->add_option("--players", players, "players to seed")->required();
    auto* seedRedis = app.add_subcommand("seed-redis", "ZADD the same seeded players into a Redis sorted set");
    seedRedis->add_option("--redis", redis, "redis-server, HOST:PORT")->required();
    seedRedis->add_option("--players", players, "players to seed")->required();
    seedRedis->add_option("--redis-key", board.redisKey, "the sorted set")->capture_default_str();

    RealtimeOptions realtime;
    // Shared by rt-idle and rt-relay, which both write into the one realtime object captured by
    // reference. It runs before the parse, so the defaults shown in the help are those of
    // RealtimeOptions.
    auto addRealtimeOptions = [&realtime](CLI::App& command) {
        command.add_option("--token-secret-file", realtime.secretFile, "the realtime token secret; this tool signs its tokens")
            ->required();
        command.add_option("--app-id", realtime.appId)->capture_default_str();
        command.add_option("--account-prefix", realtime.accountPrefix, "accounts are PREFIX-N (default unique per run)");
        // TCP ports are 16 bits wide, so one source address can hold fewer than 65536 connections
        // to a single server address and port. rt-idle accepts up to 1000000 connections, which
        // therefore need several loopback addresses.
        command.add_option("--source-addresses", realtime.sourceAddresses, "spread sockets over 127.0.0.1 .. 127.0.0.N")
            ->check(CLI::Range(1, 250))->capture_default_str();
        command.add_option("--client-threads", realtime.threads, "threads of this tool")->check(CLI::Range(1, 256))->capture_default_str();
        command.add_option("--in-flight", realtime.inFlight, "handshakes under way at once")->check(CLI::Range(2, 100000))->capture_default_str();
    };
    std::string ws;
    int idleConnections = 0, serverPid = 0;
    double holdSeconds = 15;
    auto* idle = app.add_subcommand("rt-idle", "open N WebSockets to vantor-realtime (connect + token) and hold them");
    idle->add_option("--ws", ws, "vantor-realtime, HOST:PORT")->required();
    idle->add_option("--connections", idleConnections, "connections to open")->check(CLI::Range(1, 1000000))->required();
    idle->add_option("--hold", holdSeconds, "seconds to hold them once open")->check(CLI::Range(0.0, 3600.0))->capture_default_str();
    idle->add_option("--server-pid", serverPid, "report this process's resident memory");
    addRealtimeOptions(*idle);

    RelayOptions relay;
    std::string echoTarget;
    int relayRounds = 3;
    auto* relayCommand = app.add_subcommand(
        "rt-relay", "battles of two players moving in turn; with --echo too, alternating rounds against a WebSocket echo server");
    relayCommand->add_option("--ws", ws, "vantor-realtime, HOST:PORT");
    relayCommand->add_option("--echo", echoTarget, "vantor-ws-echo, HOST:PORT");
    relayCommand->add_option("--battles", relay.battles, "battles (pairs of connections)")->check(CLI::Range(1, 100000))->capture_default_str();
    relayCommand->add_option("--interval-ms", relay.intervalMs, "a player's pause after the other's move, before its own")
        ->check(CLI::Range(0.0, 60000.0))->capture_default_str();
    relayCommand->add_option("--duration", relay.durationSeconds, "seconds measured per round")->check(CLI::Range(0.1, 3600.0))->capture_default_str();
    relayCommand->add_option("--warmup", relay.warmupSeconds, "seconds run before measuring")->check(CLI::Range(0.0, 600.0))->capture_default_str();
    relayCommand->add_option("--rounds", relayRounds, "rounds per target")->check(CLI::Range(1, 100))->capture_default_str();
    addRealtimeOptions(*relayCommand);

    // The macro returns from main on a parse error, and on --help too, which ends with status 0.
    // Below this line the required options are present and the range checks have passed.
    CLI11_PARSE(app, argc, argv);

    // Anything thrown as a std::exception while running ends as one line on stderr and status 1.
    // Rounds already reported are still on stdout, as each is flushed when it is printed.
    try {
        // Dereferencing gives the CLI::App, which converts to true when that subcommand was on the
        // command line.
        if (*seedSql) {
            // The current time in whole seconds is handed to SeedSql as an argument, which lets
            // the LoadSeed test pass a fixed one.
            auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
            // Only the SQL goes to stdout, so the output can be piped straight into the sqlite3
            // shell.
            std::cout << SeedSql(players, now);
            return 0;
        }
        if (*seedRedis) {
            SeedRedis(ParseEndpoint(redis), board.redisKey, players);
            return 0;
        }
        if (*loginWrite) {
            RunReport report = RunGuestLoginWrite(http, idPrefix, run);
            std::cout << FormatReport(report, "guest login + user-data write") << std::flush;
            // Zero errors is not enough for success: a run that completed no operation has no
            // errors either, and must not pass as a good result in a script.
            return report.tally.errors == 0 && report.tally.operations > 0 ? 0 : 1;
        }
        if (*idle) {
            IdleReport report = RunRealtimeIdle(ws, idleConnections, holdSeconds, serverPid, realtime);
            std::cout << FormatIdleReport(report, "ws://" + ws) << std::flush;
            // Success means that no connection failed to open and none was closed during the hold.
            return report.failed == 0 && report.closedWhileHeld == 0 ? 0 : 1;
        }
        if (*relayCommand) {
            // Checked here because the parser takes either option alone. Status 2 tells a usage
            // mistake from a run that failed.
            if (ws.empty() && echoTarget.empty()) {
                std::cerr << "vantor-load rt-relay: give --ws, --echo or both\n";
                return 2;
            }
            // Alternating rounds, as for the leaderboard: a noisy neighbour hurts both alike.
            std::vector<double> relayP50, relayP99, echoP50, echoP99;
            // Turns false at the first bad round and stays so. Later rounds still run and the
            // summary is still printed, but the exit status becomes 1.
            bool clean = true;
            for (int round = 1; round <= relayRounds; ++round) {
                // Relay first, then echo. A target that was not given is skipped and its vectors
                // stay empty, which is why the summary needs both.
                for (bool echo : {false, true}) {
                    const std::string& target = echo ? echoTarget : ws;
                    if (target.empty()) continue;
                    if (!echo) realtime.accountPrefix.clear();  // fresh accounts and rooms each round
                    RunReport report = RunRelay(target, echo, relay, realtime);
                    std::cout << "round " << round << ": "
                              << FormatReport(report, echo ? "a frame echoed to its sender" : "a move relayed to the other player")
                              << std::flush;
                    (echo ? echoP50 : relayP50).push_back(report.latency.p50Ms);
                    (echo ? echoP99 : relayP99).push_back(report.latency.p99Ms);
                    clean = clean && report.tally.errors == 0 && report.tally.operations > 0;
                }
            }
            // With both targets given, all four vectors hold one entry per round, at least one in
            // all. The range helper and the pairing by index rely on this: min_element on an empty
            // vector would return end(), which must not be dereferenced.
            if (!ws.empty() && !echoTarget.empty()) {
                // Smallest and largest value as text: {1.2, 0.9, 1.05} gives "0.900-1.200". It
                // returns a string because the buffer is local; the c_str() pointers taken below
                // last until the printf call is over.
                auto range = [](const std::vector<double>& v) {
                    char text[64];
                    std::snprintf(text, sizeof text, "%.3f-%.3f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
                    return std::string(text);
                };
                std::vector<double> paired;
                // Divides the two p99 values of the same round. Relay {2, 3, 9} ms over echo {1,
                // 1.5, 3} ms gives 2, 2 and 3, printed as 2.000-3.000. The floor of 1e-6 ms, one
                // nanosecond, avoids a division by zero when an echo round reports a p99 of 0.
                for (std::size_t i = 0; i < relayP99.size(); ++i) paired.push_back(relayP99[i] / std::max(1e-6, echoP99[i]));
                // One line of key=value pairs, easy for a script to pick out. p99_ratio_median is
                // the ratio of the two medians, not the median of the per-round ratios: for the
                // example above it is 3 / 1.5 = 2.00.
                std::printf("SUMMARY rt-relay rounds=%d battles=%d interval_ms=%.1f relay_p50_ms_median=%.3f relay_p50_ms_range=%s "
                            "relay_p99_ms_median=%.3f relay_p99_ms_range=%s echo_p50_ms_median=%.3f echo_p50_ms_range=%s "
                            "echo_p99_ms_median=%.3f echo_p99_ms_range=%s p99_ratio_median=%.2f round_p99_ratio_range=%s\n",
                            relayRounds, relay.battles, relay.intervalMs, Median(relayP50), range(relayP50).c_str(),
                            Median(relayP99), range(relayP99).c_str(), Median(echoP50), range(echoP50).c_str(), Median(echoP99),
                            range(echoP99).c_str(), Median(relayP99) / std::max(1e-6, Median(echoP99)), range(paired).c_str());
            }
            return clean ? 0 : 1;
        }
        if (*get) {
            RunReport report = RunHttpGet(http, path, loginPrefix, run);
            std::cout << FormatReport(report, "one GET") << std::flush;
            return report.tally.errors == 0 && report.tally.operations > 0 ? 0 : 1;
        }
        // Every other subcommand has returned by now, so this is leaderboard.
        if (http.empty() && redis.empty()) {
            std::cerr << "vantor-load leaderboard: give --http, --redis or both\n";
            return 2;
        }
        // Alternating rounds, so that a noisy neighbour on the machine hurts both sides alike.
        std::vector<double> httpOps, redisOps, httpP99, redisP99;
        bool clean = true;
        const std::string meaning = "top 10 + around-me";
        // Each round adds one entry per given target, even when it had errors, so index i means
        // the same round in the HTTP and the Redis vectors.
        for (int round = 1; round <= rounds; ++round) {
            if (!redis.empty()) {
                RunReport report = RunRedisLeaderboard(redis, board, run);
                std::cout << "round " << round << ": " << FormatReport(report, meaning) << std::flush;
                redisOps.push_back(report.OperationsPerSecond());
                redisP99.push_back(report.latency.p99Ms);
                clean = clean && report.tally.errors == 0 && report.tally.operations > 0;
            }
            if (!http.empty()) {
                RunReport report = RunHttpLeaderboard(http, board, run);
                std::cout << "round " << round << ": " << FormatReport(report, meaning) << std::flush;
                httpOps.push_back(report.OperationsPerSecond());
                httpP99.push_back(report.latency.p99Ms);
                clean = clean && report.tally.errors == 0 && report.tally.operations > 0;
            }
        }
        // Like the relay's range helper but without decimals, since it prints operations per
        // second. It also needs a vector that is not empty.
        auto spread = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.0f-%.0f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        if (!http.empty() && !redis.empty()) {
            // Below 1 means HTTP does fewer operations per second than Redis: medians of 9000 and
            // 30000 give 0.30. The floor of 1 keeps a Redis median of 0 from dividing by zero.
            double ratio = Median(httpOps) / std::max(1.0, Median(redisOps));
            // Each round's pair ran back to back, under the same load from whatever else runs here.
            std::vector<double> paired;
            // HTTP {8000, 9000, 10000} over Redis {40000, 30000, 25000} gives 0.20, 0.30 and 0.40,
            // so the summary shows round_ratio_min=0.20 and round_ratio_max=0.40.
            for (std::size_t i = 0; i < httpOps.size(); ++i) paired.push_back(httpOps[i] / std::max(1.0, redisOps[i]));
            // The worst p99 is the highest of the rounds' own p99 values, and the median is taken
            // over those values too; samples of different rounds are not pooled here.
            std::printf("SUMMARY leaderboard rounds=%d connections=%d http_ops_per_s_median=%.0f http_ops_per_s_range=%s "
                        "redis_ops_per_s_median=%.0f redis_ops_per_s_range=%s ratio=%.2f round_ratio_min=%.2f "
                        "round_ratio_max=%.2f http_p99_ms_median=%.3f "
                        "http_p99_ms_worst=%.3f redis_p99_ms_median=%.3f redis_p99_ms_worst=%.3f\n",
                        rounds, run.connections, Median(httpOps), spread(httpOps).c_str(), Median(redisOps),
                        spread(redisOps).c_str(), ratio, *std::min_element(paired.begin(), paired.end()),
                        *std::max_element(paired.begin(), paired.end()), Median(httpP99), *std::max_element(httpP99.begin(), httpP99.end()),
                        Median(redisP99), *std::max_element(redisP99.begin(), redisP99.end()));
        }
        return clean ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "vantor-load: " << e.what() << "\n";
        return 1;
    }
}
