// Two game processes, each with the computer in its seat, play an online battle through the
// real backend and room server on loopback. One of them reaches the room server through a
// proxy that can cut its connection mid-battle and keep it from coming back for a while.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bot/BothServers.h"
#include "support/ChildProgram.h"
#include "support/CuttableProxy.h"
#include "support/TempDir.h"

namespace vantor::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kStartCoins = 100000;
constexpr int kStake = 500;

// A counter from the room server's /metrics, or -1 when it cannot be read.
long Metric(int port, const std::string& name) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<std::uint16_t>(port));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) {
        const std::string ask = "GET /metrics HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        if (send(fd, ask.data(), ask.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(ask.size())) {
            const auto deadline = Clock::now() + 3s;
            while (Clock::now() < deadline) {
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 500) <= 0) continue;
                char chunk[4096];
                const ssize_t n = read(fd, chunk, sizeof chunk);
                if (n <= 0) break;
                reply.append(chunk, static_cast<std::size_t>(n));
            }
        }
    }
    close(fd);
    const std::string key = "\n" + name + " ";
    const std::size_t at_ = reply.find(key);
    if (at_ == std::string::npos) return -1;
    return std::stol(reply.substr(at_ + key.size()));
}

// Waits (bounded) for a room server counter to reach `atLeast`; its last value.
long WaitForMetric(int port, const std::string& name, long atLeast, std::chrono::seconds within) {
    const auto deadline = Clock::now() + within;
    long value = Metric(port, name);
    while (value < atLeast && Clock::now() < deadline) {
        std::this_thread::sleep_for(200ms);
        value = Metric(port, name);
    }
    return value;
}

struct CutCase {
    const char* name;
    long cutAtMoves;       // moves relayed by the room server before the cut; 0: no cut
    int refuseSeconds;     // how long the proxied side cannot reconnect after the cut
    bool comesBack;        // within the room server's 10 s grace
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class OnlineBattleThroughBothServers : public ::testing::TestWithParam<CutCase>, protected BothServers {
protected:
    std::unique_ptr<CuttableProxy> proxy;

    void SetUp() override {
        StartServers();
        ASSERT_FALSE(HasFatalFailure());
        proxy = std::make_unique<CuttableProxy>(realtimePort);
    }

    std::unique_ptr<Program> Game(const std::string& name, int roomPort) {
        fs::create_directories(dir / name);
        return std::make_unique<Program>(
            std::vector<std::string>{VANTOR_GAME_EXECUTABLE, "--headless", "--paced", "--autoplay", "online", "--data-dir",
                                     (dir / name).string(), "--start-coins", std::to_string(kStartCoins), "--backend",
                                     "http://127.0.0.1:" + std::to_string(backendPort), "--realtime",
                                     "ws://127.0.0.1:" + std::to_string(roomPort)},
            dir / (name + ".log"));
    }

    std::string Logs() {
        return "--- direct\n" + Tail(dir / "direct.log", 40) + "--- proxied\n" + Tail(dir / "proxied.log", 40) +
               "--- room server\n" + Tail(dir / "realtime.log", 30);
    }
};

// The first JSON line a game prints (a seat or an error), within the time given.
std::optional<nlohmann::json> Outcome(Program& game, Clock::time_point deadline) {
    while (Clock::now() < deadline) {
        const auto left = std::chrono::duration_cast<std::chrono::seconds>(deadline - Clock::now());
        const std::optional<std::string> line = game.NextLine(std::max(left, 1s));
        if (!line) return std::nullopt;
        nlohmann::json parsed = nlohmann::json::parse(*line, nullptr, false);
        if (parsed.is_object()) return parsed;
    }
    return std::nullopt;
}

std::string Mirror(const std::string& winner) {
    if (winner == "me") return "opponent";
    if (winner == "opponent") return "me";
    return winner;
}

int Prize(const std::string& winner) { return winner == "me" ? 1000 : (winner == "draw" ? 500 : 0); }

TEST_P(OnlineBattleThroughBothServers, BothSeatsEndAgreedAndPaid) {
    const CutCase& c = GetParam();
    std::unique_ptr<Program> direct = Game("direct", realtimePort);
    std::this_thread::sleep_for(500ms);  // searches half a second apart, as the bot starts them
    std::unique_ptr<Program> proxied = Game("proxied", proxy->port());

    if (c.cutAtMoves > 0) {
        // The battle is in play once the room server has relayed this many moves.
        const long moves = WaitForMetric(realtimePort, "vantor_realtime_moves_total", c.cutAtMoves, 300s);
        ASSERT_GE(moves, c.cutAtMoves) << Logs();
        proxy->Refuse(c.refuseSeconds > 0);
        const auto cutAt = Clock::now();
        ASSERT_GE(proxy->CutAll(), 1) << "the proxied game had no connection to cut";
        if (c.refuseSeconds > 0) {
            std::this_thread::sleep_for(std::chrono::seconds(c.refuseSeconds));
            proxy->Refuse(false);
        }
        if (c.comesBack) {
            const long rejoins = WaitForMetric(realtimePort, "vantor_realtime_rejoins_total", 1, 20s);
            EXPECT_EQ(rejoins, 1) << Logs();
            EXPECT_LT(Clock::now() - cutAt, 10s) << "the rejoin came after the grace period";
        } else {
            EXPECT_GE(proxy->refused(), 1) << "the proxied game never tried to come back";
        }
    }

    const auto deadline = Clock::now() + 600s;
    const std::optional<nlohmann::json> a = Outcome(*direct, deadline);
    const std::optional<nlohmann::json> b = Outcome(*proxied, deadline);
    // Read before the games stop: their quitting is no part of this battle.
    const long verdicts = Metric(realtimePort, "vantor_realtime_verdicts_total");
    const long rejoins = Metric(realtimePort, "vantor_realtime_rejoins_total");
    const std::string logs = Logs();
    // Stop both (their standard input closes) and let them quit through the game's loop.
    direct->CloseInput();
    proxied->CloseInput();
    const int statusA = direct->Wait(60s), statusB = proxied->Wait(60s);
    ASSERT_TRUE(a && b) << Logs();
    ASSERT_FALSE(a->contains("error")) << a->dump() << "\n" << Logs();
    ASSERT_FALSE(b->contains("error")) << b->dump() << "\n" << Logs();
    EXPECT_TRUE(WIFEXITED(statusA) && WEXITSTATUS(statusA) == 0) << "direct game status " << statusA;
    EXPECT_TRUE(WIFEXITED(statusB) && WEXITSTATUS(statusB) == 0) << "proxied game status " << statusB;

    const std::string seats = "direct " + a->dump() + "\nproxied " + b->dump() + "\n";
    // One room, each the other's opponent.
    EXPECT_FALSE(a->value("botFallback", true)) << seats;
    EXPECT_FALSE(b->value("botFallback", true)) << seats;
    EXPECT_EQ(a->value("room", "a"), b->value("room", "b")) << seats;
    EXPECT_EQ(a->value("opponentAccount", nlohmann::json()), b->value("account", nlohmann::json())) << seats;
    EXPECT_EQ(b->value("opponentAccount", nlohmann::json()), a->value("account", nlohmann::json())) << seats;
    // The same battle seen from both seats.
    const std::string winnerA = a->value("winner", std::string()), winnerB = b->value("winner", std::string());
    EXPECT_EQ(a->value("myScore", -1), b->value("opponentScore", -2)) << seats << Logs();
    EXPECT_EQ(a->value("opponentScore", -1), b->value("myScore", -2)) << seats << Logs();
    EXPECT_EQ(Mirror(winnerA), winnerB) << seats << Logs();
    // Each profile paid the stake once and got the prize of its outcome once.
    EXPECT_EQ(a->value("coins", -1), kStartCoins - kStake + Prize(winnerA)) << seats;
    EXPECT_EQ(b->value("coins", -1), kStartCoins - kStake + Prize(winnerB)) << seats;

    const std::string verdictA = a->value("verdict", std::string()), verdictB = b->value("verdict", std::string());
    if (c.cutAtMoves == 0 || c.comesBack) {
        // Played out: the winner is the higher score, and nobody needed a verdict.
        const int mine = a->value("myScore", 0), theirs = a->value("opponentScore", 0);
        EXPECT_EQ(winnerA, mine > theirs ? "me" : (mine < theirs ? "opponent" : "draw")) << seats;
        EXPECT_EQ(verdictA, "none") << seats;
        EXPECT_EQ(verdictB, "none") << seats;
        EXPECT_EQ(verdicts, 0) << logs;
    } else {
        // The staying side shows the room server's verdict; the cut side reached the same end
        // by the verdict or, unable to hear it, by its own rule.
        EXPECT_EQ(verdictA, "server") << seats << Logs();
        EXPECT_TRUE(verdictB == "server" || verdictB == "own") << seats;
        EXPECT_EQ(verdicts, 1) << logs;
        EXPECT_EQ(rejoins, 0) << logs;
    }
}

// A battle's moves are the two READYs, then FIRE, the shot record and FINISH for each turn;
// the proxied game joins second, so it shoots the even turns. Nine moves cut it during the
// other's third shot, twelve during its own second shot (its record and FINISH cannot go out).
// The other's shot ends and the next turn (the proxied game's own) begins about four seconds
// after its FIRE: back four seconds later may come before or after it, six always after.
const CutCase kCutCases[] = {
    {"PlayedOut", 0, 0, false},
    {"CutAndStraightBack", 9, 0, true},
    {"CutAndBackFourSecondsLater", 9, 4, true},
    {"CutAndBackAfterItsOwnTurnBegan", 9, 6, true},
    {"CutDuringItsOwnShotAndBackFourSecondsLater", 12, 4, true},
    {"CutForLongerThanTheGrace", 20, 15, false},
};

INSTANTIATE_TEST_SUITE_P(Cuts, OnlineBattleThroughBothServers, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor::test
