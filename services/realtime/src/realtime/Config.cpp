/*
 * Turns the command line, environment and TOML file into either a checked configuration or an exit
 * code with text to print. The options write straight into a local configuration whose initial
 * values serve as the defaults. Checks that span more than one number or word follow the parse,
 * and the configuration is handed over only after the last of them has passed.
 */
#include "realtime/Config.h"

#include "common/ServiceSettings.h"
#include "realtime/Redis.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <thread>

namespace vantor::realtime {
namespace {

constexpr const char* kDescription = R"(vantor-realtime - the room server of Vantor's online battles

    vantor-realtime --listen ADDR:PORT --token-secret-file FILE --assets DIR
                    [--threads N] [--config FILE] [--redis URI --advertise-url URL]

Serves rooms, events and the turn manager over WebSocket (docs/realtime-protocol.md) and
GET /healthz and /metrics on the same port. Tokens are the backend's realtime tokens,
checked with the same secret. DIR holds Data/onlinelevels.json (or data/...). With port 0
a free port is chosen; the first line on standard output is "listening on ADDR:PORT".
Every option may also come from VANTOR_REALTIME_<NAME> (e.g. VANTOR_REALTIME_LISTEN); a flag
wins over the environment, which wins over the config file (TOML, option = value).
With --redis redis://HOST:PORT several nodes share one room directory and matchmaking:
a joiner is sent (a "redirect" reply) to the node holding its room, at that node's
--advertise-url (default ws:// and the listen address as bound).
SIGTERM or SIGINT: stop accepting, close the connections, exit 0.)";

// Option names without their dashes, for the merge with the environment. They are the same names
// ParseCommandLine declares, --config included, so keep the two in step when adding an option.
constexpr const char* kScalarOptions[] = {"config", "listen", "token-secret-file", "assets", "threads",
                                          "idle-timeout-ms", "rejoin-grace-ms", "connect-timeout-ms",
                                          "messages-per-second", "message-burst", "log-level", "redis",
                                          "advertise-url", "redis-ttl-ms"};

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app(kDescription, "vantor-realtime");
    app.set_help_flag("-h,--help", "print this help and exit");
    // A key in the TOML file that matches no option fails the parse instead of being ignored, so a
    // misspelt setting is noticed at start.
    app.allow_config_extras(CLI::config_extras_mode::error);
    app.set_config("--config", "", "read options from this TOML file");

    RealtimeConfig config;
    std::string listen = config.listenHost + ":" + std::to_string(config.listenPort);
    app.add_option("--listen", listen, "address and port; port 0 picks a free one")->capture_default_str();
    app.add_option("--token-secret-file", config.tokenSecretFile, "file holding the realtime token secret")->required();
    app.add_option("--assets", config.assetsDir, "folder holding Data/onlinelevels.json")->required();
    app.add_option("--threads", config.threads, "network threads; 0 = one per core")->check(CLI::Range(0, 1024))->capture_default_str();
    app.add_option("--idle-timeout-ms", config.idleTimeoutMs, "drop a socket that answers no ping within this")
        ->check(CLI::Range(200, 600000))->capture_default_str();
    app.add_option("--rejoin-grace-ms", config.rejoinGraceMs, "how long a lost player may rejoin its room")
        ->check(CLI::Range(0, 600000))->capture_default_str();
    app.add_option("--connect-timeout-ms", config.connectTimeoutMs, "time for the first message, connect")
        ->check(CLI::Range(100, 600000))->capture_default_str();
    app.add_option("--messages-per-second", config.messagesPerSecond, "sustained messages per connection")
        ->check(CLI::Range(1, 100000))->capture_default_str();
    app.add_option("--message-burst", config.messageBurst, "messages a connection may send at once")
        ->check(CLI::Range(1, 100000))->capture_default_str();
    app.add_option("--log-level", config.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))->capture_default_str();

    app.add_option("--redis", config.redisUri, "redis://HOST:PORT of the room directory shared by several nodes");
    app.add_option("--advertise-url", config.advertiseUrl, "ws://HOST:PORT other nodes send this node's joiners to");
    app.add_option("--redis-ttl-ms", config.redisTtlMs, "a dead node's rooms leave the shared directory after this")
        ->check(CLI::Range(500, 600000))->capture_default_str();

    const std::vector<std::string> args =
        common::ArgumentsWithEnvironment(app, argc, argv, "vantor-realtime", "VANTOR_REALTIME_", kScalarOptions);
    // These pointers lead into the strings of args, which must stay alive and unchanged until
    // app.parse has returned.
    std::vector<const char*> merged;
    for (const std::string& arg : args) merged.push_back(arg.c_str());

    CommandLine result;
    try {
        app.parse(static_cast<int>(merged.size()), merged.data());
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first or help would end as a
        // usage error. The exit code stays 0 and config stays empty.
        result.output = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.output = std::string("vantor-realtime: ") + e.what() + "\nRun with --help for the options.\n";
        return result;
    }
    // On success this overwrites the default host and port in config; the string bound to --listen
    // is not used afterwards.
    if (auto listened = common::ParseListen(listen, config.listenHost, config.listenPort); !listened) {
        result.exitCode = 2;
        result.output = "vantor-realtime: " + listened.error().message + "\n";
        return result;
    }
    // rfind with position 0 matches only at the very start, so it works as a prefix test. An empty
    // value skips the check and stands for the default.
    if (!config.advertiseUrl.empty() && config.advertiseUrl.rfind("ws://", 0) != 0 && config.advertiseUrl.rfind("wss://", 0) != 0) {
        result.exitCode = 2;
        result.output = "vantor-realtime: --advertise-url wants ws://HOST:PORT, got \"" + config.advertiseUrl + "\"\n";
        return result;
    }
    if (!config.redisUri.empty()) {
        // Parsed here only to report a bad URI at start. The address is dropped and config keeps
        // the text, so whoever opens the connection parses it again.
        if (auto redis = ParseRedisUri(config.redisUri); !redis) {
            result.exitCode = 2;
            result.output = "vantor-realtime: " + redis.error().message + "\n";
            return result;
        }
    }
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
    // From here on threads is at least 1.
    if (config.threads == 0) config.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    result.config = std::move(config);
    return result;
}

}  // namespace vantor::realtime
