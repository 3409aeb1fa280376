/*
 * Turns the program's arguments and environment into a BackendConfig, or into an exit code and
 * text to print. ParseCommandLine binds CLI11 options straight to the fields of a local config,
 * parses one merged argument list, then does the checks CLI11 has not done: the listen address and
 * the KEY=VALUE pairs. The config reaches the result only after the last check, so a CommandLine
 * without one means exit. ManPageFormatter supplies the help text, whose fixed prose has to be
 * kept in step with the options by hand.
 */
#include "backend/Config.h"

#include "common/ServiceSettings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <thread>

namespace vantor::backend {
namespace {


// --help reads like a manual page: the sections an operator looks for, options in the middle.
class ManPageFormatter : public CLI::Formatter {
public:
    std::string make_description(const CLI::App*) const override {
        return R"(NAME
    vantor-backend - accounts, player data, leaderboards and house adverts for Vantor

SYNOPSIS
    vantor-backend --data-dir DIR --token-secret-file FILE [--listen ADDR:PORT]
                   [--threads N] [--config FILE] [--postgres URI] [OPTIONS]

DESCRIPTION
    Serves the game's HTTP/1.1 + JSON API (see docs/backend-api.md). Every reply
    of success to a write means the write is on disk. Data lives in
    DIR/backend.sqlite3, or with --postgres in that PostgreSQL database, which
    several instances may share (see docs/scaling.md). With port 0 a free port
    is chosen; the first line on standard output is always
    "listening on ADDR:PORT". Logs go to standard error,
    one key=value line per request; tickets and the token secret never appear.
)";
    }
    // Empty because the SYNOPSIS in the description already gives the usage; CLI11's own usage
    // line would repeat it.
    std::string make_usage(const CLI::App*, std::string) const override { return ""; }
    std::string make_group(std::string group, bool isPositional, std::vector<const CLI::Option*> opts) const override {
        std::string body = CLI::Formatter::make_group(group, isPositional, opts);
        // CLI11 heads the group "OPTIONS:"; a manual page says "OPTIONS".
        auto colon = body.find(group + ":");
        // Despite its name, colon is where the heading starts, so the character to drop lies
        // group.size() further on. With "\nOPTIONS:" the heading is found at 1 and index 8 is
        // erased.
        if (colon != std::string::npos) body.erase(colon + group.size(), 1);
        return body;
    }
    std::string make_footer(const CLI::App*) const override {
        // The raw string opens with a line break, which sets ENVIRONMENT apart from the option
        // list printed before it.
        return R"(
ENVIRONMENT
    Each option but the repeatable ones may also come from VANTOR_BACKEND_<NAME>,
    e.g. VANTOR_BACKEND_LISTEN, VANTOR_BACKEND_DATA_DIR, VANTOR_BACKEND_CONFIG,
    VANTOR_BACKEND_NEW_ACCOUNTS_PER_MINUTE. VANTOR_BACKEND_POSTGRES keeps a
    database password out of the process list. A flag on the command line wins over
    the environment, which wins over the config file.

FILES
    --config FILE   TOML, one option per line by its long name, e.g.
                        listen = "0.0.0.0:8080"
                        data-dir = "/var/lib/vantor-backend"
                        title-data = ["version=1.0.0"]
                    An unknown name is an error.
    --token-secret-file FILE
                    at least 32 bytes; keep it readable by the service only. The
                    room server verifies realtime tokens with the same secret.

SIGNALS
    SIGTERM, SIGINT  stop accepting, finish requests in flight, flush, exit 0.

EXIT STATUS
    0 after a clean stop or --help, 1 when the server cannot start, 2 on bad options.
)";
    }
};

// Options that may come from VANTOR_BACKEND_<NAME> (the repeatable ones may not).
constexpr const char* kScalarOptions[] = {"config",      "listen",          "data-dir",
                                          "token-secret-file", "postgres", "threads", "session-ttl",
                                          "realtime-token-ttl", "new-accounts-per-minute",
                                          "max-user-data-keys", "log-level"};


}  // namespace


// Each failure path returns with exitCode 2, a message and no config; --help returns the manual
// with exitCode 0, also without a config.
CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CLI::App app;
    app.name("vantor-backend");
    app.formatter(std::make_shared<ManPageFormatter>());
    // Has to precede the options: CLI11 copies these defaults into an option when it is added, and
    // a later change would not reach it.
    app.option_defaults()->group("OPTIONS");
    app.set_help_flag("-h,--help", "print this manual and exit");
    // An unknown name in the TOML file becomes a ParseError, so a misspelt setting ends in exit
    // code 2 instead of being ignored.
    app.allow_config_extras(CLI::config_extras_mode::error);
    app.set_config("--config", "", "read options from this TOML file")
        ->group("OPTIONS");

    BackendConfig config;
    std::string listen = config.listenHost + ":" + std::to_string(config.listenPort);
    std::vector<std::string> titleData;
    app.add_option("--listen", listen, "address and port to serve on; port 0 picks a free one")->capture_default_str();
    // CLI11 handles --help before it checks required options, so the manual prints without this
    // one or the secret file.
    app.add_option("--data-dir", config.dataDir, "folder of the SQLite database (created if missing)")->required();
    app.add_option("--token-secret-file", config.tokenSecretFile, "file holding the realtime token secret")->required();
    app.add_option("--postgres", config.postgresUri, "PostgreSQL database (libpq URI) to use instead of SQLite")
        ->option_text("URI");
    // The range admits 0 as a request for one thread per core; it is replaced by a real count
    // after parsing.
    app.add_option("--threads", config.threads, "request threads; 0 = one per core")->check(CLI::Range(0, 1024))->capture_default_str();
    // Both bounds are spelled as int64_t because Range deduces one type from its two arguments.
    // The upper bound is 365 days, 31,536,000 seconds.
    app.add_option("--session-ttl", config.sessionTtlSeconds, "seconds a login ticket stays valid")->check(CLI::Range(std::int64_t{1}, std::int64_t{365} * 24 * 3600))
        ->capture_default_str();
    app.add_option("--realtime-token-ttl", config.realtimeTokenTtlSeconds, "seconds a realtime token stays valid")->check(CLI::Range(std::int64_t{1}, std::int64_t{7} * 24 * 3600))
        ->capture_default_str();
    app.add_option("--new-accounts-per-minute", config.newAccountsPerMinute,
                   "accounts one source address may create per minute; 0 = no cap")->check(CLI::Range(0, 1000000))->capture_default_str();
    app.add_option("--title-data", titleData, "KEY=VALUE served by GET /v1/titledata (repeatable)");
    // Giving the option replaces the built-in list instead of adding to it: a single --statistic
    // Wins leaves only Wins, without Rank and Challenge.
    app.add_option("--statistic", config.statistics, "a statistic with a leaderboard (repeatable)")
        ->capture_default_str();
    app.add_option("--max-user-data-keys", config.maxUserDataKeys, "user data keys one account may hold")->check(CLI::Range(1, 10000))->capture_default_str();
    // The match is exact, so INFO in capitals is refused.
    app.add_option("--log-level", config.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}))->capture_default_str();

    const std::vector<std::string> args =
        common::ArgumentsWithEnvironment(app, argc, argv, "vantor-backend", "VANTOR_BACKEND_", kScalarOptions);
    // Holds bare pointers into the strings of args, which therefore must stay alive and unchanged
    // until app.parse returns.
    std::vector<const char*> merged;
    for (const std::string& arg : args) merged.push_back(arg.c_str());

    CommandLine result;
    try {
        // Writes into config, listen and titleData through the references the options hold, so all
        // three must outlive this call.
        app.parse(static_cast<int>(merged.size()), merged.data());
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to stand first; otherwise --help
        // would be reported as a bad option with exit code 2.
        result.output = app.help();
        return result;
    } catch (const CLI::ParseError& e) {
        result.exitCode = 2;
        result.output = std::string("vantor-backend: ") + e.what() + "\nRun with --help for the options.\n";
        return result;
    }

    // Splits the text into the two config fields that --listen does not bind directly.
    if (auto status = ParseListen(listen, config.listenHost, config.listenPort); !status) {
        result.exitCode = 2;
        result.output = "vantor-backend: " + status.error().message + "\n";
        return result;
    }
    for (const std::string& item : titleData) {
        auto eq = item.find('=');
        // An empty key is refused but an empty value is not: "=x" fails, while "motd=" stores an
        // empty string.
        if (eq == std::string::npos || eq == 0) {
            result.exitCode = 2;
            result.output = "vantor-backend: --title-data wants KEY=VALUE, got \"" + item + "\"\n";
            return result;
        }
        // Splits at the first equals sign only, so "motd=a=b" stores a=b under motd. A repeated
        // key keeps the last value.
        config.titleData[item.substr(0, eq)] = item.substr(eq + 1);
    }
    // hardware_concurrency may return 0 when the count is unknown; max keeps at least one request
    // thread.
    if (config.threads == 0) config.threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    result.config = std::move(config);
    return result;
}


}  // namespace vantor::backend
