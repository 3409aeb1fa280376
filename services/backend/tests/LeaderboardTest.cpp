// Rankings: the order index against a plain sort, and the HTTP reads on top of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "BackendTestSupport.h"
#include "backend/LeaderboardIndex.h"

namespace vantor::backend::testing {
namespace {

// The reference: every account's value and the step at which it reached it, sorted.
struct NaiveBoard {
    // reachedAt holds the step of the last change of value, not of the last upload; it settles
    // ties.
    struct Held {
        std::int64_t value;
        std::int64_t reachedAt;
    };
    std::map<AccountId, Held> held;
    std::int64_t step = 0;

    // Example: A sets 7 at step 1, B sets 7 at step 2, and A sets 7 again at step 3. The early
    // return keeps A at step 1, ahead of B. Had A gone to 6 and back to 7, it would hold a later
    // step and rank behind B.
    void Set(AccountId account, std::int64_t value) {
        ++step;
        auto it = held.find(account);
        if (it != held.end() && it->second.value == value) return;  // same value keeps its place
        held[account] = {value, step};
    }
    std::vector<AccountId> Order() const {
        std::vector<AccountId> order;
        for (const auto& [account, h] : held) order.push_back(account);
        // Higher values come first, then the earlier step. Each stored step is unique, so no two
        // accounts compare equal and the order is fully determined, which lets the tests demand
        // exact positions.
        std::sort(order.begin(), order.end(), [&](AccountId a, AccountId b) {
            const Held& x = held.at(a);
            const Held& y = held.at(b);
            if (x.value != y.value) return x.value > y.value;
            return x.reachedAt < y.reachedAt;
        });
        return order;
    }
};

TEST(LeaderboardIndex, MatchesANaiveSortUnderRandomUpdatesWithTies) {
    // A fixed seed repeats the same updates on each run, so a failure can be reproduced.
    std::mt19937_64 rng(1234);
    for (int round = 0; round < 20; ++round) {
        LeaderboardIndex index;
        NaiveBoard naive;
        std::int64_t sequence = 0;
        std::map<AccountId, std::pair<std::int64_t, std::int64_t>> stored;  // value, sequence, as storage keeps them
        int accounts = 1 + static_cast<int>(rng() % 300);
        // Zero updates are possible, so an empty board is a valid round.
        int updates = static_cast<int>(rng() % 1500);
        for (int i = 0; i < updates; ++i) {
            AccountId account = 1 + rng() % accounts;
            // Values run from -3 to 8, which covers negative ones too.
            std::int64_t value = static_cast<std::int64_t>(rng() % 12) - 3;  // few values: many ties
            naive.Set(account, value);
            auto it = stored.find(account);
            // The sequence rises only when the value changes, while naive.step rises on each call.
            // The numbers differ but the order they give is the same, and that is all the ranking
            // needs.
            if (it == stored.end() || it->second.first != value) stored[account] = {value, ++sequence};
            // This runs even when nothing changed, so inserting an identical record again must
            // leave the index as it was.
            index.Upsert(account, stored[account].first, stored[account].second);
        }
        std::vector<AccountId> order = naive.Order();
        ASSERT_EQ(index.Size(), order.size());
        for (std::size_t p = 0; p < order.size(); ++p) ASSERT_EQ(index.PositionOf(order[p]), static_cast<std::int64_t>(p));
        // A board holds at most 300 accounts, so 10000 always starts past the end and must give an
        // empty range.
        for (std::int64_t start : {0, 1, 7, 50, 299, 10000}) {
            for (std::int64_t max : {1, 10, 100}) {
                auto range = index.Range(start, max);
                // Compares start with the size before subtracting, because the unsigned difference
                // would wrap. With 120 entries, start 50 and max 100 leave min(100, 70) = 70.
                std::size_t expected = start >= static_cast<std::int64_t>(order.size())
                                           ? 0
                                           : std::min<std::size_t>(max, order.size() - start);
                ASSERT_EQ(range.size(), expected);
                for (std::size_t k = 0; k < range.size(); ++k) {
                    EXPECT_EQ(range[k].position, start + static_cast<std::int64_t>(k));
                    EXPECT_EQ(range[k].account, order[start + k]);
                    EXPECT_EQ(range[k].value, naive.held[order[start + k]].value);
                }
            }
        }
        // Around: the account sits in a window of max entries, as central as the ends allow.
        for (std::size_t p = 0; p < order.size(); p += 1 + order.size() / 40) {
            // The stride in the loop above limits the sample to at most 40 accounts a round; 300
            // entries give a stride of 8.
            for (std::int64_t max : {1, 2, 5}) {
                auto around = index.Around(order[p], max);
                ASSERT_EQ(around.size(), std::min<std::size_t>(max, order.size()));
                bool holds = std::any_of(around.begin(), around.end(), [&](const RankedEntry& e) { return e.account == order[p]; });
                EXPECT_TRUE(holds);
                std::int64_t first = around.front().position;
                // The window starts (max - 1) / 2 places above the account and is pushed back
                // inside the board. With 100 entries and max 5, position 10 starts at 8, position
                // 99 at 95 and position 1 at 0. The explicit int64 type turns a wrapped unsigned
                // difference back into a negative number, which max then lifts to 0.
                EXPECT_EQ(first, std::max<std::int64_t>(0, std::min<std::int64_t>(p - (max - 1) / 2, order.size() - max)));
                for (std::size_t k = 0; k < around.size(); ++k) EXPECT_EQ(around[k].account, order[first + k]);
            }
        }
        // Ids in this round run from 1 to accounts, so this one was never inserted.
        EXPECT_TRUE(index.Around(accounts + 100, 1).empty());
        EXPECT_EQ(index.PositionOf(accounts + 100), -1);
    }
}

TEST(LeaderboardIndex, AnOlderRecordDoesNotReplaceANewerOne) {
    LeaderboardIndex index;
    index.Upsert(1, 50, 10);
    // The third argument decides: sequence 4 is below the stored 10, so the value 20 must be
    // ignored although it arrives later.
    index.Upsert(1, 20, 4);  // e.g. a rebuild reading an old row after a fresh write
    auto top = index.Range(0, 1);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].value, 50);
}

struct Player {
    Login login;
    AccountId id;
};

// Through HTTP: random values with ties, written one by one, then every read compared with
// the plain sort, before and after a restart (which rebuilds the index from storage).
TEST(LeaderboardApi, TopTenAndAroundMeMatchANaiveSort) {
    TestBackend backend;
    std::mt19937 rng(99);
    std::vector<Player> players;
    for (int i = 0; i < 40; ++i) {
        Login login = backend.LoginAs("player-" + std::to_string(i));
        ASSERT_EQ(backend.Post("/v1/account/display-name", Json{{"name", "P" + std::to_string(i)}}.dump(), login.ticket).status, 200);
        // Login holds the id as text, while NaiveBoard needs the number.
        players.push_back({login, *ParseAccountId(login.accountId)});
    }
    NaiveBoard naive;
    for (int i = 0; i < 120; ++i) {
        // 120 uploads over 40 players with values 0 to 5 make many ties. A player may be drawn
        // never, so order can be shorter than players.
        Player& p = players[rng() % players.size()];
        std::int64_t value = rng() % 6;
        // Challenge changes with each upload while Rank may repeat. An unchanged Rank must keep
        // its place even when another statistic in the same request is new.
        ASSERT_EQ(backend.Post("/v1/statistics", Json{{"statistics", {{"Rank", value}, {"Challenge", i}}}}.dump(), p.login.ticket).status, 200);
        naive.Set(p.id, value);
    }
    std::vector<AccountId> order = naive.Order();
    const std::string& ticket = players[0].login.ticket;

    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "live index" : "rebuilt after restart");
        for (int start : {0, 10, 35}) {
            Json entries = backend.Get("/v1/leaderboard/Rank?start=" + std::to_string(start) + "&max=10", ticket).json()["entries"];
            // Start is capped at the board size so the unsigned subtraction cannot wrap. With 38
            // ranked players, start 35 leaves 3 entries.
            ASSERT_EQ(entries.size(), std::min<std::size_t>(10, order.size() - std::min<std::size_t>(start, order.size())));
            for (std::size_t k = 0; k < entries.size(); ++k) {
                AccountId expected = order[start + k];
                EXPECT_EQ(entries[k]["position"], start + static_cast<int>(k));
                EXPECT_EQ(entries[k]["accountId"], FormatAccountId(expected));
                EXPECT_EQ(entries[k]["value"], naive.held[expected].value);
                // Player i was named "P" plus i, so the index found here gives the expected
                // display name.
                auto who = std::find_if(players.begin(), players.end(), [&](const Player& p) { return p.id == expected; });
                EXPECT_EQ(entries[k]["displayName"], "P" + std::to_string(who - players.begin()));
            }
        }
        for (std::size_t p = 0; p < order.size(); ++p) {
            // A window of one can hold only the account itself, so its position is checked
            // directly.
            Json mine = backend.Get("/v1/leaderboard/Rank/around/" + FormatAccountId(order[p]) + "?max=1", ticket).json()["entries"];
            ASSERT_EQ(mine.size(), 1u);
            EXPECT_EQ(mine[0]["position"], static_cast<int>(p));
            EXPECT_EQ(mine[0]["accountId"], FormatAccountId(order[p]));
        }
        // The second pass reads the same expectations from the restarted server. It goes on using
        // the ticket issued before, so tickets have to stay valid across a restart.
        backend.Restart();
    }
}

TEST(LeaderboardApi, ResendingTheSameValueKeepsThePlaceAmongTies) {
    TestBackend backend;
    Login first = backend.LoginAs("first");
    Login second = backend.LoginAs("second");
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":7}})", first.ticket).status, 200);
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":7}})", second.ticket).status, 200);
    // The repeat comes after the other account reached 7, so a server that stamped each upload
    // anew would put this account second.
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":7}})", first.ticket).status, 200);
    Json entries = backend.Get("/v1/leaderboard/Rank", second.ticket).json()["entries"];
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]["accountId"], first.accountId);
    // Dropping and climbing back counts as reaching the value again, later.
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":6}})", first.ticket).status, 200);
    ASSERT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":7}})", first.ticket).status, 200);
    entries = backend.Get("/v1/leaderboard/Rank", second.ticket).json()["entries"];
    EXPECT_EQ(entries[0]["accountId"], second.accountId);
}

TEST(LeaderboardApi, BadStatisticsAndQueriesAreRefused) {
    TestBackend backend;
    Login login = backend.LoginAs("checker");
    // Each body must draw a 400 on its own. The last one holds a valid statistic, so only the
    // extra top-level key can be what is refused.
    const char* badUploads[] = {
        R"({"statistics":{"Kills":1}})",          // not a configured statistic
        R"({"statistics":{"Rank":1.5}})",
        R"({"statistics":{"Rank":"5"}})",
        R"({"statistics":{"Rank":true}})",
        R"({"statistics":{"Rank":9223372036854775808}})",  // past int64
        R"({"statistics":{}})",
        R"({"statistics":[1]})",
        R"({})",
        R"({"statistics":{"Rank":1},"version":2})",
    };
    for (const char* body : badUploads) EXPECT_EQ(backend.Post("/v1/statistics", body, login.ticket).status, 400) << body;
    // The lowest int64 is still accepted, which pins the lower end of the range as the sample past
    // int64 pins the upper.
    EXPECT_EQ(backend.Post("/v1/statistics", R"({"statistics":{"Rank":-9223372036854775808}})", login.ticket).status, 200);

    // Zero, more than 100, a negative start, an exponent, a word and an empty value are refused
    // rather than clamped or replaced by a default.
    for (const char* query : {"?max=0", "?max=101", "?max=ten", "?start=-1", "?start=1e3", "?max="})
        EXPECT_EQ(backend.Get(std::string("/v1/leaderboard/Rank") + query, login.ticket).status, 400) << query;
    // An unknown statistic in the path is a missing resource, hence 404; in an upload the same
    // name is bad input and gives 400.
    EXPECT_EQ(backend.Get("/v1/leaderboard/Kills", login.ticket).status, 404);
    EXPECT_EQ(backend.Get("/v1/leaderboard/Kills/around/" + login.accountId, login.ticket).status, 404);
    EXPECT_EQ(backend.Get("/v1/leaderboard/Rank/around/0000000000000001", login.ticket).status, 404);
    EXPECT_EQ(backend.Get("/v1/leaderboard/Rank/around/" + login.accountId + "?max=500", login.ticket).status, 400);
}

TEST(LeaderboardApi, AnAccountWithoutAValueHasNoEntryYet) {
    TestBackend backend;
    Login login = backend.LoginAs("newcomer");
    HttpResult reply = backend.Get("/v1/leaderboard/Challenge/around/" + login.accountId, login.ticket);
    // A known account without a value gets 200 and an empty list, unlike the 404 that the test
    // above expects for id 0000000000000001.
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.json(), (Json{{"entries", Json::array()}}));
    EXPECT_EQ(backend.Get("/v1/leaderboard/Challenge", login.ticket).json(), (Json{{"entries", Json::array()}}));
}

}  // namespace
}  // namespace vantor::backend::testing
