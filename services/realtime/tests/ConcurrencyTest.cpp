// Many battles at once on a server with several threads: each room's moves reach only its
// own players, in order, and every battle plays out the same as alone.
#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "RealtimeTestSupport.h"

namespace vantor::realtime::testing {
namespace {

void PlayBattle(std::uint16_t port, int index, std::atomic<int>& done) {
    std::string name = "pair" + std::to_string(index);
    WsClient a(port), b(port);
    if (!a.Connect("ACC_A" + name)["ok"] || !b.Connect("ACC_B" + name)["ok"]) return ADD_FAILURE() << name << " connect";
    if (!a.Call({{"op", "createRoom"}, {"name", name}, {"props", {{"gamelvl", 0}}}})["ok"]) return ADD_FAILURE() << name;
    if (!b.Call({{"op", "joinRoom"}, {"name", name}})["ok"]) return ADD_FAILURE() << name << " join";
    for (WsClient* c : {&a, &b})
        if (!c->Call({{"op", "move"}, {"turn", 0}, {"content", "READY"}})["ok"]) return ADD_FAILURE() << name << " ready";
    for (int turn = 1; turn <= 10; ++turn) {
        Json begun = a.Call({{"op", "beginTurn"}});
        if (begun["turn"] != turn) return ADD_FAILURE() << name << " turn " << turn << ": " << begun.dump();
        WsClient& shooter = turn % 2 == 1 ? a : b;
        WsClient& watcher = turn % 2 == 1 ? b : a;
        char bottle[16];
        std::snprintf(bottle, sizeof bottle, "Bottle_%02d", turn);
        std::string shot = std::string("+Move ") + bottle;
        if (!shooter.Call({{"op", "move"}, {"turn", turn}, {"content", shot}})["ok"]) return ADD_FAILURE() << name << " " << shot;
        if (!shooter.Call({{"op", "move"}, {"turn", turn}, {"content", "FINISH"}, {"finished", true}})["ok"])
            return ADD_FAILURE() << name << " finish " << turn;
        // The watcher sees exactly this room's shot, then its FINISH.
        std::vector<std::string> seen;
        while (seen.size() < 2) {
            auto move = watcher.Await("move");
            if (!move) return ADD_FAILURE() << name << " no move on turn " << turn;
            if ((*move)["turn"] == turn) seen.push_back((*move)["content"]);
        }
        EXPECT_EQ(seen, (std::vector<std::string>{shot, "FINISH"})) << name;
    }
    EXPECT_EQ(a.Call({{"op", "beginTurn"}})["error"], "battleOver") << name;
    done.fetch_add(1);
}

TEST(Concurrency, ManyBattlesAtOncePlayOutAsAlone) {
    RealtimeConfig config = TestServer::Defaults();
    config.threads = 4;
    TestServer server(config);
    constexpr int kBattles = 24;
    std::atomic<int> done{0};
    std::vector<std::thread> players;
    for (int i = 0; i < kBattles; ++i) players.emplace_back(PlayBattle, server.port, i, std::ref(done));
    for (auto& t : players) t.join();
    EXPECT_EQ(done.load(), kBattles);
}

// Four threads, and no rate limit in the way of a burst.
RealtimeConfig BurstConfig() {
    RealtimeConfig config = TestServer::Defaults();
    config.threads = 4;
    config.messagesPerSecond = 10000;
    config.messageBurst = 10000;
    return config;
}

// Two connected players, `a` having made the battle room `name` and `b` having joined it.
void SeatBoth(WsClient& a, WsClient& b, const std::string& name) {
    ASSERT_TRUE(a.Connect("ACC_A_" + name)["ok"]);
    ASSERT_TRUE(b.Connect("ACC_B_" + name)["ok"]);
    ASSERT_TRUE(a.Call({{"op", "createRoom"}, {"name", name}, {"props", {{"gamelvl", 0}}}})["ok"]);
    ASSERT_TRUE(b.Call({{"op", "joinRoom"}, {"name", name}})["ok"]);
}

// Both players of a room sending at the same moment, on a server with several threads: each
// hears every move in the room's order (the numbers rising), its own included. A client skips a
// move numbered below one it has heard (that is how a rejoin's replay is told apart), so one
// delivered out of order would be lost to it.
TEST(Concurrency, MovesSentAtOnceByBothPlayersReachEachInTheRoomsOrder) {
    TestServer server(BurstConfig());
    WsClient a(server.port), b(server.port);
    ASSERT_NO_FATAL_FAILURE(SeatBoth(a, b, "order"));
    // Rounds of a hundred each, so no reader falls far enough behind to be dropped.
    constexpr int kEach = 100, kRounds = 5;
    auto sendAll = [](WsClient& c) {
        for (int i = 0; i < kEach; ++i) c.SendJson({{"op", "move"}, {"id", 1000 + i}, {"turn", 0}, {"content", "READY"}});
    };
    std::vector<std::int64_t> heard[2];
    for (int round = 0; round < kRounds; ++round) {
        std::thread sendA(sendAll, std::ref(a)), sendB(sendAll, std::ref(b));
        sendA.join();
        sendB.join();
        for (int c = 0; c < 2; ++c) {
            WsClient& client = c == 0 ? a : b;
            const std::size_t want = heard[c].size() + 2 * kEach;
            while (heard[c].size() < want) {
                auto frame = client.Next();
                if (!frame) break;
                if (frame->value("ev", "") == "move") heard[c].push_back((*frame)["seq"].get<std::int64_t>());
            }
            ASSERT_EQ(heard[c].size(), want) << "round " << round;
        }
    }
    for (const auto& seqs : heard) {
        EXPECT_TRUE(std::is_sorted(seqs.begin(), seqs.end())) << "a move was delivered after a later one";
    }
}

// A player whose connection resets while its moves are still being read: the failed write
// ends the connection, and the moves read after that must not be handled for a client that
// is gone. The server stays up for everyone else.
TEST(Concurrency, APlayerResettingWithMovesInFlightLeavesTheServerStanding) {
    TestServer server(BurstConfig());
    for (int i = 0; i < 20; ++i) {
        WsClient a(server.port), b(server.port);
        ASSERT_NO_FATAL_FAILURE(SeatBoth(a, b, "reset" + std::to_string(i)));
        for (int m = 0; m < 100; ++m) b.SendJson({{"op", "move"}, {"id", 100 + m}, {"turn", 0}, {"content", "READY"}});
        b.Drop();  // unread replies waiting: the close resets the connection
    }
    WsClient after(server.port);
    ASSERT_TRUE(after.Connect("ACC_RESET_AFTER")["ok"]);
    EXPECT_TRUE(after.Call({{"op", "createRoom"}, {"name", "after"}})["ok"]);
}

}  // namespace
}  // namespace vantor::realtime::testing
