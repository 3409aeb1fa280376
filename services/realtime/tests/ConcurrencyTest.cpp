// Many battles at once on a server with several threads: each room's moves reach only its
// own players, in order, and every battle plays out the same as alone.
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

}  // namespace
}  // namespace vantor::realtime::testing
