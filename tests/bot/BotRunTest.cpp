// vantor-bot end to end: the real backend and room server on loopback ports, sharing one
// token secret, and the bot's game clients playing their battles through them.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bot/BothServers.h"
#include "support/ChildProgram.h"
#include "support/TempDir.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

// The room server's resident memory in kB, from /proc/PID/status.
long ResidentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// The seat lines the bot has passed on to its log so far.
int SeatLinesLogged(const fs::path& log) {
    std::ifstream in(log);
    int seats = 0;
    for (std::string line; std::getline(in, line);)
        if (line.find("\"myScore\"") != std::string::npos) ++seats;
    return seats;
}

// The bot's handling of its clients, with a stand-in for the game: a shell script that prints
// what a client would (it tells its seat from the data folder it is given) and then waits for
// its standard input to close, or dies.
struct ClientCase {
    const char* name;
    std::string script;  // the body of the stand-in
    int battles, concurrency;
    const char* expected;  // the summary line
    int exitCode;
};

class BotClients : public ::testing::TestWithParam<ClientCase> {};

void PrintTo(const ClientCase& c, std::ostream* os) { *os << c.name; }

TEST_P(BotClients, SummariseWhatTheirClientsPrintAndTidyUp) {
    TempDir dir;
    const fs::path game = dir / "game.sh";
    std::ofstream(game) << "#!/bin/sh\n" << GetParam().script << "\n";
    fs::permissions(game, fs::perms::owner_all);
    fs::create_directories(dir / "tmp");
    // The clients' folders go under TMPDIR; they must be gone afterwards.
    const char* before = getenv("TMPDIR");
    const std::string saved = before ? before : "";
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    auto bot = std::make_unique<Program>(
        std::vector<std::string>{VANTOR_BOT_EXECUTABLE, "--backend", "http://127.0.0.1:1", "--realtime", "ws://127.0.0.1:1",
                                 "--battles", std::to_string(GetParam().battles), "--concurrency",
                                 std::to_string(GetParam().concurrency), "--timeout", "5", "--grace", "1", "--game", game.string()},
        dir / "bot.log");
    if (before) setenv("TMPDIR", saved.c_str(), 1);
    else unsetenv("TMPDIR");
    const std::optional<std::string> line = bot->NextLine(std::chrono::seconds(40));
    const int status = bot->Wait(std::chrono::seconds(20));
    ASSERT_TRUE(line) << Tail(dir / "bot.log", 30);
    EXPECT_EQ(nlohmann::json::parse(*line), nlohmann::json::parse(GetParam().expected)) << Tail(dir / "bot.log", 30);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), GetParam().exitCode);
    EXPECT_TRUE(fs::is_empty(dir / "tmp")) << "the clients' folders are left behind";
}

constexpr const char* kSeatA =
    R"(echo '{"room":"R7","account":"a","botFallback":false,"myScore":20,"opponentScore":15,"winner":"me","opponentAccount":"b"}')";
constexpr const char* kSeatB =
    R"(echo '{"room":"R7","account":"b","botFallback":false,"myScore":15,"opponentScore":20,"winner":"opponent","opponentAccount":"a"}')";

const ClientCase kClientCases[] = {
    {"BotFallbacksUntilEnoughThenEveryoneLeaves",
     R"(echo '{"room":"","account":"a","botFallback":true,"myScore":5,"opponentScore":5,"winner":"draw","opponentAccount":null}'
cat > /dev/null)",
     2, 2, R"({"battles":2,"online":0,"botFallbacks":2,"draws":2,"disagreements":0,"errors":0})", 0},
    {"TwoSeatsOfOneRoomFromTwoClientsAreOneOnlineMatch",
     std::string("case \"$*\" in *client-0*) ") + kSeatA + ";; *) " + kSeatB + ";; esac\ncat > /dev/null",
     1, 2, R"({"battles":1,"online":1,"botFallbacks":0,"draws":0,"disagreements":0,"errors":0})", 0},
    {"ClientsThatDieAreErrors", "exit 3", 1, 2,
     R"({"battles":0,"online":0,"botFallbacks":0,"draws":0,"disagreements":0,"errors":2})", 1},
    {"AnErrorLineAndTheTimeLimitAreErrors", R"(echo '{"error":"the game crashed"}'
cat > /dev/null)",
     1, 1, R"({"battles":0,"online":0,"botFallbacks":0,"draws":0,"disagreements":0,"errors":2})", 1},
    {"AnOnlineSeatWhoseOtherHalfNeverComesIsAnError",
     std::string("case \"$*\" in *client-0*) ") + kSeatA + ";; esac\ncat > /dev/null", 1, 2,
     R"({"battles":0,"online":0,"botFallbacks":0,"draws":0,"disagreements":0,"errors":2})", 1},
};

INSTANTIATE_TEST_SUITE_P(StandIns, BotClients, ::testing::ValuesIn(kClientCases),
                         [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.name); });

class BotRun : public ::testing::Test, protected BothServers {
protected:

    void SetUp() override {
        StartServers();
        ASSERT_FALSE(HasFatalFailure());
    }

    struct Outcome {
        nlohmann::json summary;
        int status = -1;
        std::string log;
    };
    // Runs the bot to its end; `whileRunning` is called about once a second meanwhile.
    Outcome RunBot(int battles, int concurrency, std::chrono::seconds limit, const std::function<void()>& whileRunning = {}) {
        Program bot({VANTOR_BOT_EXECUTABLE, "--backend", "http://127.0.0.1:" + std::to_string(backendPort), "--realtime",
                     "ws://127.0.0.1:" + std::to_string(realtimePort), "--battles", std::to_string(battles), "--concurrency",
                     std::to_string(concurrency), "--timeout", std::to_string(limit.count()), "--game", VANTOR_GAME_EXECUTABLE},
                    dir / "bot.log");
        Outcome outcome;
        std::optional<std::string> line;
        const auto deadline = std::chrono::steady_clock::now() + limit + std::chrono::seconds(60);
        while (!line && std::chrono::steady_clock::now() < deadline) {
            line = bot.NextLine(std::chrono::seconds(1));
            if (whileRunning) whileRunning();
        }
        outcome.status = bot.Wait(std::chrono::seconds(30));
        outcome.log = Tail(dir / "bot.log", 60);
        if (line) outcome.summary = nlohmann::json::parse(*line, nullptr, false);
        return outcome;
    }
};

// Two clients searching at once with nobody else about meet each other: every match is online.
// Until the game's online search reaches the room server, both clients fall back to the bot
// and this test fails on `online` (the bot fallbacks are counted, nothing else goes wrong).
TEST_F(BotRun, TwoClientsPlayEachOtherThroughBothServers) {
    const Outcome run = RunBot(2, 2, std::chrono::seconds(600));
    ASSERT_TRUE(run.summary.is_object()) << run.log;
    EXPECT_GE(run.summary.value("battles", 0), 2) << run.log;
    EXPECT_EQ(run.summary.value("online", -1), run.summary.value("battles", 0)) << run.summary.dump() << "\n" << run.log;
    EXPECT_EQ(run.summary.value("botFallbacks", -1), 0) << run.summary.dump();
    EXPECT_EQ(run.summary.value("disagreements", -1), 0) << run.summary.dump() << "\n" << run.log;
    EXPECT_EQ(run.summary.value("errors", -1), 0) << run.summary.dump() << "\n" << run.log;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
}

// The soak: 40 matches with 20 clients, 10 battles at a time (labelled long; the sanitizer
// pass skips it). The room server's memory must stay flat once its first battles have run:
// after warm-up (pools, buffers, the level data) its resident set may grow by at most 16 MB
// or a quarter, whichever is more, over the rest of the run.
TEST_F(BotRun, BotSoakFortyMatchesTwentyClients) {
    long firstRss = -1, lastRss = -1;
    const Outcome run = RunBot(40, 20, std::chrono::seconds(3000), [&] {
        const long rss = ResidentKilobytes(realtime->pid());
        if (rss <= 0) return;
        // The first sample once the first wave of ten battles has reported both seats.
        if (firstRss < 0 && SeatLinesLogged(dir / "bot.log") >= 20) firstRss = rss;
        lastRss = rss;
    });
    ASSERT_TRUE(run.summary.is_object()) << run.log;
    EXPECT_GE(run.summary.value("battles", 0), 40) << run.log;
    EXPECT_EQ(run.summary.value("online", -1), run.summary.value("battles", 0)) << run.summary.dump() << "\n" << run.log;
    EXPECT_EQ(run.summary.value("disagreements", -1), 0) << run.summary.dump() << "\n" << run.log;
    EXPECT_EQ(run.summary.value("errors", -1), 0) << run.summary.dump() << "\n" << run.log;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << "status " << run.status;
    ASSERT_GT(firstRss, 0) << "the run ended before the first battles were over";
    const long allowed = std::max(16L * 1024, firstRss / 4);
    EXPECT_LE(lastRss - firstRss, allowed) << "room server resident set " << firstRss << " kB after the first matches, "
                                           << lastRss << " kB at the end";
}

}  // namespace
}  // namespace vantor::test
