#pragma once
// The server's settings, from (weakest first) built-in defaults, a TOML config file, the
// environment (VANTOR_BACKEND_*) and the command line.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backend/Result.h"
#include "common/ServiceSettings.h"

namespace vantor::backend {

struct BackendConfig {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8080;
    std::filesystem::path dataDir;
    std::filesystem::path tokenSecretFile;
    // A libpq connection string or postgresql:// URI; empty keeps the data in SQLite in dataDir.
    std::string postgresUri;
    int threads = 0;  // 0: one per core
    std::int64_t sessionTtlSeconds = 24 * 3600;
    std::int64_t realtimeTokenTtlSeconds = 3600;
    int newAccountsPerMinute = 60;  // per source address; 0 turns the cap off
    std::map<std::string, std::string> titleData;
    std::vector<std::string> statistics = {"Rank", "Challenge"};
    int maxUserDataKeys = 128;
    std::string logLevel = "info";
};

// What the command line asked for: a config to run with, or an exit (help, a bad option).
struct CommandLine {
    std::optional<BackendConfig> config;
    int exitCode = 0;
    std::string output;  // printed to stdout on exit code 0, stderr otherwise
};
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The listen address and the token secret file are read as the room server reads them.
using common::LoadTokenSecret;
using common::ParseListen;

}  // namespace vantor::backend
