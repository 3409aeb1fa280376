#pragma once
// The seeded population of the leaderboard benchmark. Player i (0 <= i < players) has the
// custom id "seed-<i>", a fixed account id and fixed statistics, so the server's database,
// the Redis sorted set and the load tool agree without sharing a file.
#include <cstdint>
#include <string>

#include "Connections.h"

namespace vantor::load {

std::uint64_t SeedAccountId(std::uint64_t player);
std::string SeedAccountHex(std::uint64_t player);  // as the server writes account ids
std::string SeedCustomId(std::uint64_t player);
// About ten players share each value, so ties are part of the ranking.
std::int64_t SeedRank(std::uint64_t player);

// SQL for the sqlite3 shell that fills a database whose tables the server has already
// created (it started once on the folder): accounts with display names, and Rank and
// Challenge statistics for each.
std::string SeedSql(std::uint64_t players, std::int64_t nowSeconds);

// ZADD of every player's Rank into `key`, in batches; throws on failure.
void SeedRedis(const tcp::endpoint& redis, const std::string& key, std::uint64_t players);

}  // namespace vantor::load
