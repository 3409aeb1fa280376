// vantor-load: drives N keep-alive connections (one request in flight each) against
// vantor-backend or Redis for a fixed time or operation count, and reports throughput and
// latency percentiles. bench/backend_load.sh runs the benchmarks with it.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "Connections.h"
#include "Seed.h"
#include "Workloads.h"

namespace {

using namespace vantor::load;

void AddRunOptions(CLI::App& command, RunOptions& options) {
    command.add_option("--connections", options.connections, "concurrent connections")->check(CLI::Range(1, 10000))->capture_default_str();
    command.add_option("--client-threads", options.threads, "threads of this tool")->check(CLI::Range(1, 256))->capture_default_str();
    command.add_option("--duration", options.durationSeconds, "seconds measured")->check(CLI::Range(0.1, 3600.0))->capture_default_str();
    command.add_option("--warmup", options.warmupSeconds, "seconds run before measuring")->check(CLI::Range(0.0, 600.0))->capture_default_str();
    command.add_option("--operations", options.maxOperations, "stop after this many measured operations (0: time only)")
        ->capture_default_str();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    if (values.empty()) return 0;
    std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"vantor-load: load generator for vantor-backend, with Redis as the yardstick"};
    app.require_subcommand(1);

    RunOptions run;
    std::string http, redis;

    auto* loginWrite = app.add_subcommand("login-write", "guest login with a new custom id, then a user-data write");
    std::string idPrefix = "load-" + std::to_string(getpid()) + "-" +
                           std::to_string(std::chrono::system_clock::now().time_since_epoch().count());
    loginWrite->add_option("--http", http, "the server, HOST:PORT")->required();
    loginWrite->add_option("--id-prefix", idPrefix, "custom ids are PREFIX-cCONNECTION-N (default unique per run)");
    AddRunOptions(*loginWrite, run);

    LeaderboardOptions board;
    int rounds = 3;
    auto* leaderboard = app.add_subcommand(
        "leaderboard", "top 10 + around a random seeded player; with both --http and --redis, alternating rounds of each");
    leaderboard->add_option("--http", http, "vantor-backend, HOST:PORT");
    leaderboard->add_option("--redis", redis, "redis-server, HOST:PORT");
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

    CLI11_PARSE(app, argc, argv);

    try {
        if (*seedSql) {
            auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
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
            return report.tally.errors == 0 && report.tally.operations > 0 ? 0 : 1;
        }
        if (*get) {
            RunReport report = RunHttpGet(http, path, loginPrefix, run);
            std::cout << FormatReport(report, "one GET") << std::flush;
            return report.tally.errors == 0 && report.tally.operations > 0 ? 0 : 1;
        }
        if (http.empty() && redis.empty()) {
            std::cerr << "vantor-load leaderboard: give --http, --redis or both\n";
            return 2;
        }
        // Alternating rounds, so that a noisy neighbour on the machine hurts both sides alike.
        std::vector<double> httpOps, redisOps, httpP99, redisP99;
        bool clean = true;
        const std::string meaning = "top 10 + around-me";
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
        auto spread = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.0f-%.0f", *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        if (!http.empty() && !redis.empty()) {
            double ratio = Median(httpOps) / std::max(1.0, Median(redisOps));
            // Each round's pair ran back to back, under the same load from whatever else runs here.
            std::vector<double> paired;
            for (std::size_t i = 0; i < httpOps.size(); ++i) paired.push_back(httpOps[i] / std::max(1.0, redisOps[i]));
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
