// The load tool's own arithmetic and parsing: a wrong percentile or a misread reply would
// make every figure it prints wrong.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <numeric>

#include "Report.h"
#include "common/Resp.h"
#include "Seed.h"

namespace vantor::load {
namespace {

// Samples are nanoseconds and results milliseconds. With the values 1 to 100, the nearest rank for
// p50 is the 50th value, 50 ns or 50e-6 ms. A method that interpolates between neighbours could
// give 50.5 and would fail.
TEST(LoadReport, PercentilesAreNearestRank) {
    std::vector<std::uint32_t> samples(100);
    std::iota(samples.begin(), samples.end(), 1);  // 1..100 ns, handed over in reverse order
    // Descending input makes the test fail if ComputePercentiles takes its samples to be sorted
    // already.
    std::reverse(samples.begin(), samples.end());
    Percentiles p = ComputePercentiles(samples);
    EXPECT_DOUBLE_EQ(p.p50Ms, 50e-6);
    EXPECT_DOUBLE_EQ(p.p90Ms, 90e-6);
    EXPECT_DOUBLE_EQ(p.p99Ms, 99e-6);
    EXPECT_DOUBLE_EQ(p.maxMs, 100e-6);

    // A single sample is every percentile at once: 7,000,000 ns is 7 ms.
    std::vector<std::uint32_t> one{7'000'000};
    Percentiles single = ComputePercentiles(one);
    EXPECT_DOUBLE_EQ(single.p50Ms, 7.0);
    EXPECT_DOUBLE_EQ(single.p99Ms, 7.0);
    // No samples must give 0 rather than read from an empty vector.
    std::vector<std::uint32_t> none;
    EXPECT_DOUBLE_EQ(ComputePercentiles(none).maxMs, 0.0);
}

// Replies arrive over a stream and can be cut at any byte, so the parser has to tell "not yet" (0)
// from "never" (-1). The table holds whole replies, cut ones and malformed ones.
TEST(LoadResp, RepliesParseWholeOrWaitForMoreBytes) {
    struct Case {
        std::string bytes;
        std::ptrdiff_t used;  // 0: incomplete, -1: not RESP
        char type;
        std::size_t elements;
        std::int64_t integer;
        bool nil;
    };
    // An array of two bulk strings, 36 bytes in all. Cut by one byte, it ends in a lone \r and
    // must count as incomplete. With ":1\r\n" appended, the result must still be 36, so that the
    // next reply can be parsed from there.
    const std::string top = "*2\r\n$16\r\n010000009E3779B1\r\n$3\r\nabc\r\n";
    const Case cases[] = {
        {":42\r\n", 5, ':', 0, 42, false},
        {"$-1\r\n", 5, '$', 0, 0, true},
        {"*-1\r\n", 5, '*', 0, 0, true},
        {"-ERR wrong type\r\n", 17, '-', 0, 0, false},
        {top, static_cast<std::ptrdiff_t>(top.size()), '*', 2, 0, false},
        {top + ":1\r\n", static_cast<std::ptrdiff_t>(top.size()), '*', 2, 0, false},  // only the first reply
        {top.substr(0, top.size() - 1), 0, 0, 0, 0, false},
        {"*2\r\n$3\r\nab", 0, 0, 0, 0, false},
        {":4", 0, 0, 0, 0, false},
        {"", 0, 0, 0, 0, false},
        {"$3\r\nabcX\r\n", -1, 0, 0, 0, false},
        {":x\r\n", -1, 0, 0, 0, false},
        {"?\r\n", -1, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        RespReply reply;
        std::ptrdiff_t used = ParseRespReply(c.bytes, reply);
        EXPECT_EQ(used, c.used) << c.bytes;
        // The reply's fields are compared only when a whole reply was read.
        if (used <= 0) continue;
        EXPECT_EQ(reply.type, c.type) << c.bytes;
        EXPECT_EQ(reply.elements, c.elements) << c.bytes;
        EXPECT_EQ(reply.integer, c.integer) << c.bytes;
        EXPECT_EQ(reply.nil, c.nil) << c.bytes;
    }
    // The error text comes without the leading '-' and the line end.
    RespReply error;
    ParseRespReply("-ERR wrong type\r\n", error);
    EXPECT_EQ(error.text, "ERR wrong type");

    // A script's reply: the elements themselves, nested arrays too.
    RespReply nested;
    // Mixes an integer, a nil bulk string and an inner array, which holds a bulk and a simple
    // string. The nil must keep its place in items, or the elements after it would shift.
    const std::string bytes = "*3\r\n:1\r\n$-1\r\n*2\r\n$2\r\nok\r\n+up\r\n";
    ASSERT_EQ(ParseRespReply(bytes, nested), static_cast<std::ptrdiff_t>(bytes.size()));
    ASSERT_EQ(nested.items.size(), 3u);
    EXPECT_EQ(nested.items[0].integer, 1);
    EXPECT_TRUE(nested.items[1].nil);
    ASSERT_EQ(nested.items[2].items.size(), 2u);
    EXPECT_EQ(nested.items[2].items[0].text, "ok");
    EXPECT_EQ(nested.items[2].items[1].text, "up");
}

// Each length counts the bytes of its argument, 8 for ZREVRANK. An empty argument is still sent,
// as $0 with its own line end; leaving it out would contradict the *3 in front.
TEST(LoadResp, CommandsAreArraysOfBulkStrings) {
    EXPECT_EQ(RespCommand({"ZREVRANK", "k", ""}), "*3\r\n$8\r\nZREVRANK\r\n$1\r\nk\r\n$0\r\n\r\n");
}

// Runs the generated SQL in an in-memory SQLite database and compares each row with SeedAccountId,
// SeedCustomId and SeedRank. The SQL and the C++ functions must agree, or the tool would ask for
// players the database does not have.
TEST(LoadSeed, TheSqlWritesThePlayersTheToolAsksFor) {
    // The tables as the server makes them, as far as the seed fills them.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    const char* tables =
        "CREATE TABLE accounts(id INTEGER PRIMARY KEY, custom_id TEXT NOT NULL UNIQUE,"
        " display_name TEXT NOT NULL DEFAULT '', created_at INTEGER NOT NULL);"
        "CREATE TABLE statistics(account INTEGER NOT NULL, name TEXT NOT NULL, value INTEGER NOT NULL,"
        " sequence INTEGER NOT NULL, PRIMARY KEY(account, name)) WITHOUT ROWID;";
    ASSERT_EQ(sqlite3_exec(db, tables, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::uint64_t players = 2000;
    ASSERT_EQ(sqlite3_exec(db, SeedSql(players, 1700000000).c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);

    sqlite3_stmt* stmt = nullptr;
    // Ordering by sequence returns the rows in seeding order, so the loop can count player up from
    // 0 and compute what each row should hold.
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT a.id, a.custom_id, s.value FROM accounts a JOIN statistics s ON s.account = a.id"
                                 " AND s.name = 'Rank' ORDER BY s.sequence",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    std::uint64_t player = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        EXPECT_EQ(static_cast<std::uint64_t>(sqlite3_column_int64(stmt, 0)), SeedAccountId(player));
        EXPECT_EQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)), SeedCustomId(player));
        EXPECT_EQ(sqlite3_column_int64(stmt, 2), SeedRank(player));
        ++player;
    }
    sqlite3_finalize(stmt);
    // Catches missing rows: with an empty result the loop above would check nothing and pass.
    EXPECT_EQ(player, players);
    sqlite3_stmt* challenge = nullptr;
    // Each player has a second statistic, and the sequence numbers run on across both: 2000
    // players give 2000 Challenge rows and a highest sequence of 4000.
    sqlite3_prepare_v2(db, "SELECT COUNT(*), MAX(sequence) FROM statistics WHERE name = 'Challenge'", -1, &challenge, nullptr);
    ASSERT_EQ(sqlite3_step(challenge), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int64(challenge, 0), static_cast<std::int64_t>(players));
    EXPECT_EQ(sqlite3_column_int64(challenge, 1), static_cast<std::int64_t>(2 * players));
    sqlite3_finalize(challenge);
    sqlite3_close(db);
    // Ids as the server prints them: 16 upper-case hex digits.
    EXPECT_EQ(SeedAccountHex(0), "010000009E3779B1");
}

}  // namespace
}  // namespace vantor::load
