// Where each setting comes from: a flag wins over the environment, which wins over the file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "realtime/Config.h"
#include "realtime/Redis.h"

namespace vantor::realtime {
namespace {

namespace fs = std::filesystem;

// Checks which source wins for each setting, which values are refused, and how a Redis address
// splits into host and port. The fixture wraps a test's extra arguments in a command line that
// already has the required options, so a refusal comes from the extras. The temporary file and the
// environment variables outlive a single parse and are shared by the fixture's tests, so teardown
// has to clear both.
class Config : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time off each other's file. The path
    // exists only once a test writes it.
    fs::path file = fs::temp_directory_path() / ("vantor-realtime-config-" + std::to_string(::getpid()) + ".toml");
    // Runs even when a failed ASSERT leaves the test early. A test that sets another variable must
    // unset it here too.
    void TearDown() override {
        unsetenv("VANTOR_REALTIME_THREADS");
        unsetenv("VANTOR_REALTIME_LISTEN");
        unsetenv("VANTOR_REALTIME_ADVERTISE_URL");
        fs::remove(file);
    }
    CommandLine Parse(std::vector<std::string> extra) {
        std::vector<std::string> args = {"vantor-realtime", "--token-secret-file", "s", "--assets", "a"};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        // These pointers aim into args, so args must not change after this loop.
        for (auto& a : args) argv.push_back(a.c_str());
        return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    }
};

TEST_F(Config, FlagsBeatTheEnvironmentWhichBeatsTheFile) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Parse reads it.
    std::ofstream(file) << "threads = 3\nlisten = \"127.0.0.1:7000\"\nrejoin-grace-ms = 2500\n"
                           "redis = \"redis://10.0.0.5:6380\"\nadvertise-url = \"ws://file:1\"\n";
    auto fromFile = Parse({"--config", file.string()});
    ASSERT_TRUE(fromFile.config) << fromFile.output;
    EXPECT_EQ(fromFile.config->threads, 3);
    EXPECT_EQ(fromFile.config->listenPort, 7000);
    EXPECT_EQ(fromFile.config->rejoinGraceMs, 2500);
    EXPECT_EQ(fromFile.config->redisUri, "redis://10.0.0.5:6380");
    EXPECT_EQ(fromFile.config->advertiseUrl, "ws://file:1");

    setenv("VANTOR_REALTIME_THREADS", "5", 1);
    setenv("VANTOR_REALTIME_LISTEN", "0.0.0.0:7100", 1);
    setenv("VANTOR_REALTIME_ADVERTISE_URL", "ws://env:2", 1);
    auto fromEnv = Parse({"--config", file.string()});
    ASSERT_TRUE(fromEnv.config) << fromEnv.output;
    EXPECT_EQ(fromEnv.config->threads, 5);
    EXPECT_EQ(fromEnv.config->listenHost, "0.0.0.0");
    // The environment sets neither this nor the Redis address, so sources are merged key by key:
    // 2500 still comes from the file.
    EXPECT_EQ(fromEnv.config->rejoinGraceMs, 2500);
    EXPECT_EQ(fromEnv.config->advertiseUrl, "ws://env:2");
    EXPECT_EQ(fromEnv.config->redisUri, "redis://10.0.0.5:6380");

    auto fromFlag = Parse({"--config", file.string(), "--threads", "7", "--advertise-url", "ws://flag:3"});
    ASSERT_TRUE(fromFlag.config) << fromFlag.output;
    EXPECT_EQ(fromFlag.config->advertiseUrl, "ws://flag:3");
    EXPECT_EQ(fromFlag.config->threads, 7);
    // No --listen flag is given, so the port is 7100 from the environment, not 7000 from the file.
    EXPECT_EQ(fromFlag.config->listenPort, 7100);
}

TEST_F(Config, RefusesBadValuesWithExitCodeTwo) {
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--listen", "7000"}, {"--listen", "host:99999"}, {"--threads", "-1"}, {"--idle-timeout-ms", "10"},
             {"--log-level", "loud"}, {"--no-such-option"}, {"--advertise-url", "http://node:1"},
             {"--redis", "http://127.0.0.1:6379"}, {"--redis", "redis://127.0.0.1:0"}, {"--redis-ttl-ms", "10"}}) {
        auto result = Parse(bad);
        // The label is only the option's name, so the two --listen cases print alike.
        EXPECT_FALSE(result.config) << bad[0];
        EXPECT_EQ(result.exitCode, 2) << bad[0];
    }
    std::ofstream(file) << "no-such-option = 1\n";
    EXPECT_EQ(Parse({"--config", file.string()}).exitCode, 2);
}

TEST(RedisUri, HostAndPortOrARefusal) {
    // Refused rows carry an empty host and port 0 as fillers, which are not compared. A missing
    // port becomes 6379, and 65536 is one past the largest port.
    const struct {
        const char* uri;
        bool ok;
        const char* host;
        std::uint16_t port;
    } cases[] = {
        {"redis://127.0.0.1:6379", true, "127.0.0.1", 6379}, {"redis://db.internal", true, "db.internal", 6379},
        {"redis://[::1]:7000/", true, "::1", 7000},          {"redis://h:65536", false, "", 0},
        {"redis://h:", false, "", 0},                        {"redis://:6379", false, "", 0},
        {"redis://user:pw@h:1", false, "", 0},               {"redis://h:1/2", false, "", 0},
        {"rediss://h:1", false, "", 0},                      {"h:6379", false, "", 0},
    };
    for (const auto& c : cases) {
        auto parsed = ParseRedisUri(c.uri);
        EXPECT_EQ(parsed.ok(), c.ok) << c.uri;
        // Skips the dereference when there is no parsed value.
        if (!parsed || !c.ok) continue;
        EXPECT_EQ(parsed->host, c.host) << c.uri;
        EXPECT_EQ(parsed->port, c.port) << c.uri;
    }
}

}  // namespace
}  // namespace vantor::realtime
