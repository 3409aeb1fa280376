// Settings from config file, environment and flags, and the token secret file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "BackendTestSupport.h"
#include "backend/Config.h"

namespace vantor::backend::testing {
namespace {

CommandLine Parse(std::vector<std::string> args) {
    // ParseCommandLine takes an argc and argv pair as main does, so the program name has to fill
    // slot 0 before the options.
    args.insert(args.begin(), "vantor-backend");
    std::vector<const char*> argv;
    // The pointers borrow from args, which is this function's own copy and outlives the call
    // below. Filling argv only after the insert matters, since the insert moves the strings.
    for (const std::string& a : args) argv.push_back(a.c_str());
    return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(Config, FlagsBeatEnvironmentWhichBeatsTheConfigFile) {
    TempDir dir;
    std::filesystem::path file = dir.path / "backend.toml";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before Parse opens it.
    std::ofstream(file) << "listen = \"0.0.0.0:9000\"\n"
                           "threads = 3\n"
                           "session-ttl = 600\n"
                           "new-accounts-per-minute = 5\n"
                           "title-data = [\"version=2.0\", \"motd=a=b\"]\n";
    // Each setting is given by a different number of sources. Threads is 3 in the file, 7 here and
    // 2 as a flag, so 2 must win; session-ttl is 600 in the file and 900 here, so 900 must win.
    setenv("VANTOR_BACKEND_THREADS", "7", 1);
    setenv("VANTOR_BACKEND_SESSION_TTL", "900", 1);
    CommandLine parsed = Parse({"--config", file.string(), "--data-dir", "d", "--token-secret-file", "s", "--threads", "2"});
    // The variables go before the first assertion, because a failing ASSERT returns from the test
    // and would leave them set for later tests in this process.
    unsetenv("VANTOR_BACKEND_THREADS");
    unsetenv("VANTOR_BACKEND_SESSION_TTL");
    ASSERT_TRUE(parsed.config) << parsed.output;
    const BackendConfig& c = *parsed.config;
    EXPECT_EQ(c.listenHost, "0.0.0.0");
    EXPECT_EQ(c.listenPort, 9000);
    EXPECT_EQ(c.threads, 2);                 // flag over environment
    EXPECT_EQ(c.sessionTtlSeconds, 900);     // environment over file
    EXPECT_EQ(c.newAccountsPerMinute, 5);    // file over default
    // No source sets this one or the statistics below, so both checks pin the built-in defaults.
    EXPECT_EQ(c.realtimeTokenTtlSeconds, 3600);
    // Only the first equals sign splits key from value: "motd=a=b" gives the key motd and the
    // value a=b.
    EXPECT_EQ(c.titleData, (std::map<std::string, std::string>{{"version", "2.0"}, {"motd", "a=b"}}));
    EXPECT_EQ(c.statistics, (std::vector<std::string>{"Rank", "Challenge"}));
}

TEST(Config, ThePostgresUriComesFromAFlagTheEnvironmentOrTheFile) {
    TempDir dir;
    std::filesystem::path file = dir.path / "backend.toml";
    std::ofstream(file) << "postgres = \"postgresql://file@db/vantor\"\n";
    std::vector<std::string> base{"--data-dir", "d", "--token-secret-file", "s"};
    // Parses the two required options plus extra and hands back the URI. It uses EXPECT because
    // ASSERT cannot return from a lambda that yields a value, and the placeholder text keeps a
    // failed parse from looking like an empty URI.
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> args = base;
        args.insert(args.end(), extra.begin(), extra.end());
        CommandLine parsed = Parse(args);
        EXPECT_TRUE(parsed.config) << parsed.output;
        return parsed.config ? parsed.config->postgresUri : std::string("(did not parse)");
    };
    EXPECT_EQ(with({}), "");  // SQLite unless asked
    EXPECT_EQ(with({"--config", file.string()}), "postgresql://file@db/vantor");
    // The file still names its own URI in the next check, so the environment has to override it;
    // the check after that puts a flag against the environment.
    setenv("VANTOR_BACKEND_POSTGRES", "host=/run/postgresql dbname=env", 1);
    EXPECT_EQ(with({"--config", file.string()}), "host=/run/postgresql dbname=env");
    EXPECT_EQ(with({"--postgres", "postgresql://flag@db/vantor"}), "postgresql://flag@db/vantor");
    unsetenv("VANTOR_BACKEND_POSTGRES");
}

TEST(Config, BadOptionsExitWithStatus2AndSayWhy) {
    TempDir dir;
    std::filesystem::path misspelt = dir.path / "bad.toml";
    std::ofstream(misspelt) << "listne = \"0.0.0.0:9000\"\n";
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--token-secret-file", "s"}, "--data-dir"},
        {{"--data-dir", "d"}, "--token-secret-file"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--listen", "8080"}, "ADDR:PORT"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--listen", "127.0.0.1:70000"}, "port"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--threads", "-1"}, "threads"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--title-data", "novalue"}, "KEY=VALUE"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--config", misspelt.string()}, "listne"},
        {{"--data-dir", "d", "--token-secret-file", "s", "--frobnicate"}, "frobnicate"},
    };
    // A refused command line has no config, exits with 2 and names the culprit in its output. The
    // misspelt key shows that unknown names in the config file are refused as well as unknown
    // flags.
    for (const Case& c : cases) {
        CommandLine parsed = Parse(c.args);
        EXPECT_FALSE(parsed.config) << c.mentions;
        EXPECT_EQ(parsed.exitCode, 2) << c.mentions;
        EXPECT_NE(parsed.output.find(c.mentions), std::string::npos) << parsed.output;
    }
}

TEST(Config, HelpReadsLikeAManualPage) {
    CommandLine parsed = Parse({"--help"});
    EXPECT_FALSE(parsed.config);
    EXPECT_EQ(parsed.exitCode, 0);
    std::size_t last = 0;
    bool first = true;
    // The newline after OPTIONS makes the search match only where that word ends a line, not where
    // it is followed by other text.
    for (const char* section : {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS\n", "ENVIRONMENT", "FILES", "SIGNALS", "EXIT STATUS"}) {
        std::size_t at = parsed.output.find(section);
        ASSERT_NE(at, std::string::npos) << section;
        // The first heading may sit at offset 0, which is not greater than the initial value of
        // last, so it is exempt from the order check.
        EXPECT_TRUE(first || at > last) << section << " out of order";
        first = false;
        last = at;
    }
    EXPECT_NE(parsed.output.find("--token-secret-file"), std::string::npos);
}

TEST(Config, ListenTakesIPv4AndBracketedIPv6) {
    std::string host;
    // Starting at 1 proves that ParseListen really stored the 0 from "[::1]:0".
    std::uint16_t port = 1;
    ASSERT_TRUE(ParseListen("[::1]:0", host, port));
    EXPECT_EQ(host, "::1");
    EXPECT_EQ(port, 0);
    ASSERT_TRUE(ParseListen("10.0.0.2:443", host, port));
    EXPECT_EQ(host, "10.0.0.2");
    EXPECT_EQ(port, 443);
    // These lack a host, a port or the closing bracket, or carry a port outside 0 to 65535.
    for (const char* bad : {":80", "host:", "[::1:80", "h:-1", "h:99999"}) EXPECT_FALSE(ParseListen(bad, host, port)) << bad;
}

TEST(Config, TheTokenSecretMustBeLongEnough) {
    TempDir dir;
    std::ofstream(dir.path / "short") << "too-short\n";
    // Exactly 32 characters, the least that is accepted, followed by two newlines. The loaded
    // secret must equal the 32 characters alone, so trailing newlines are dropped.
    std::ofstream(dir.path / "good") << std::string(32, 'k') << "\n\n";
    auto shortSecret = LoadTokenSecret(dir.path / "short");
    ASSERT_FALSE(shortSecret);
    EXPECT_NE(shortSecret.error().message.find("at least 32"), std::string::npos);
    // The message names the size, never the secret.
    EXPECT_EQ(shortSecret.error().message.find("too-short"), std::string::npos);
    auto good = LoadTokenSecret(dir.path / "good");
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, std::string(32, 'k'));
    EXPECT_FALSE(LoadTokenSecret(dir.path / "missing"));
}

}  // namespace
}  // namespace vantor::backend::testing
