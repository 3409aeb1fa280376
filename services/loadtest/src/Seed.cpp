/*
 * Derives a repeatable population from player numbers alone and loads it into two stores: as SQL
 * text for the accounts and statistics tables, and as ZADD commands sent straight to Redis. Ids
 * and ranks are plain arithmetic on the player number, written once in C++ and once in SQL, and
 * the two forms have to give the same values or the stores would rank different players.
 */
#include "Seed.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/write.hpp>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace vantor::load {
namespace {

// Ids spread over the id space like the server's random ones, yet computable in SQL.
constexpr std::uint64_t kIdBase = 0x0100000000000000ULL;
constexpr std::uint64_t kIdStride = 2654435761ULL;
constexpr std::int64_t kRankPrime = 7919;
constexpr std::int64_t kRankValues = 100000;
constexpr std::int64_t kChallengePrime = 104729;
constexpr std::int64_t kChallengeValues = 5000;
constexpr std::uint64_t kRedisBatch = 1000;

}  // namespace

// Player 0 gets 0x0100000000000000 + 2654435761 = 0x010000009E3779B1, and each later player lies
// one stride further.
std::uint64_t SeedAccountId(std::uint64_t player) { return kIdBase + (player + 1) * kIdStride; }

std::string SeedAccountHex(std::uint64_t player) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(SeedAccountId(player)));
    return text;
}

std::string SeedCustomId(std::uint64_t player) { return "seed-" + std::to_string(player); }

std::int64_t SeedRank(std::uint64_t player) {
    // Player 13 gets 13 * 7919 = 102947, modulo 100000 = 2947. 7919 shares no factor with 100000,
    // so values repeat only after 100000 players: player 100000 ties with player 0.
    return static_cast<std::int64_t>(player) * kRankPrime % kRankValues;
}

// A change to SeedAccountId, SeedCustomId or SeedRank has to be repeated in the SQL expressions
// here. Rank rows take sequences 1 to n and Challenge rows n + 1 to 2n, so no sequence occurs
// twice.
std::string SeedSql(std::uint64_t players, std::int64_t nowSeconds) {
    std::string n = std::to_string(players);
    std::string now = std::to_string(nowSeconds);
    std::string base = std::to_string(kIdBase);
    std::string stride = std::to_string(kIdStride);
    // synchronous=OFF is this shell's connection only: a crash mid-seed just means seeding again.
    return "PRAGMA synchronous=OFF;\n"
           "BEGIN;\n"
           "WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i + 1 < " + n + ")\n"
           "INSERT INTO accounts(id, custom_id, display_name, created_at)\n"
           "  SELECT " + base + " + (i + 1) * " + stride + ", 'seed-' || i, 'Player ' || i, " + now + " FROM p;\n"
           "WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i + 1 < " + n + ")\n"
           "INSERT INTO statistics(account, name, value, sequence)\n"
           "  SELECT " + base + " + (i + 1) * " + stride + ", 'Rank', i * " + std::to_string(kRankPrime) + " % " +
           std::to_string(kRankValues) + ", i + 1 FROM p;\n"
           "WITH RECURSIVE p(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM p WHERE i + 1 < " + n + ")\n"
           "INSERT INTO statistics(account, name, value, sequence)\n"
           "  SELECT " + base + " + (i + 1) * " + stride + ", 'Challenge', i * " + std::to_string(kChallengePrime) +
           " % " + std::to_string(kChallengeValues) + ", " + n + " + i + 1 FROM p;\n"
           "COMMIT;\n";
}

void SeedRedis(const tcp::endpoint& redis, const std::string& key, std::uint64_t players) {
    boost::asio::io_context ioc;
    tcp::socket socket(ioc);
    socket.connect(redis);
    std::string in;
    std::vector<char> chunk(64 * 1024);
    for (std::uint64_t first = 0; first < players; first += kRedisBatch) {
        std::uint64_t last = std::min(players, first + kRedisBatch);
        std::vector<std::string> words{"ZADD", key};
        for (std::uint64_t i = first; i < last; ++i) {
            words.push_back(std::to_string(SeedRank(i)));
            words.push_back(SeedAccountHex(i));
        }
        // The views point into words, which must not grow or change until the command is built.
        std::vector<std::string_view> views(words.begin(), words.end());
        boost::asio::write(socket, boost::asio::buffer(RespCommand(views)));
        RespReply reply;
        std::ptrdiff_t used;
        // A reply can arrive in pieces, and 0 means read on. reply.text points into in, so its
        // bytes are erased only after the check below, which may quote them.
        while ((used = ParseRespReply(in, reply)) == 0) {
            std::size_t n = socket.read_some(boost::asio::buffer(chunk));
            in.append(chunk.data(), n);
        }
        // ZADD answers with the number of members added. Only the type is tested, since seeding a
        // set that already holds the players gives 0 and is still a success.
        if (used < 0 || reply.type != ':') throw std::runtime_error("Redis refused ZADD: " + std::string(reply.text));
        in.erase(0, static_cast<std::size_t>(used));
    }
}

}  // namespace vantor::load
