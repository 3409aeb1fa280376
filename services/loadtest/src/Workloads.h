#pragma once
// The benchmark workloads and the runner that drives N connections of one for a fixed time
// or a fixed number of operations. An operation is what one player does at once (e.g. log
// in and save); the report counts both operations and the requests they are made of.
#include <cstdint>
#include <string>

#include "Report.h"

namespace vantor::load {

struct RunOptions {
    int connections = 64;
    int threads = 4;                  // client threads, each with its own share of connections
    double durationSeconds = 10;      // measured window, unless maxOperations ends it first
    double warmupSeconds = 1;         // run but not measured
    std::uint64_t maxOperations = 0;  // 0: no count limit
};

// Guest login with a fresh custom id (create: true), then a public user-data write with
// the new ticket: how a new player's first start reaches the server.
RunReport RunGuestLoginWrite(const std::string& httpTarget, const std::string& idPrefix, const RunOptions& options);

struct LeaderboardOptions {
    std::uint64_t players = 0;       // seeded players; around-me picks one of them at random
    std::string statistic = "Rank";
    std::string redisKey = "leaderboard:Rank";
};

// Top 10, then the position around a random seeded player, as the leaderboard screen asks.
// HTTP: GET /v1/leaderboard/S?start=0&max=10 and /v1/leaderboard/S/around/ID?max=1, each
// connection logged in as its own seeded player. Redis: ZREVRANGE KEY 0 9 and ZREVRANK KEY ID.
RunReport RunHttpLeaderboard(const std::string& httpTarget, const LeaderboardOptions& board, const RunOptions& options);
RunReport RunRedisLeaderboard(const std::string& redisTarget, const LeaderboardOptions& board, const RunOptions& options);

// GET of one path; with loginPrefix, each connection first logs in (creating an account)
// and sends its ticket.
RunReport RunHttpGet(const std::string& httpTarget, const std::string& path, const std::string& loginPrefix,
                     const RunOptions& options);

}  // namespace vantor::load
