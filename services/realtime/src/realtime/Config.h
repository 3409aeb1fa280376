#pragma once
// The room server's settings, from (weakest first) built-in defaults, a TOML config file,
// the environment (VANTOR_REALTIME_*) and the command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "common/Result.h"
#include "common/ServiceSettings.h"

namespace vantor::realtime {

using common::Error;
using common::ErrorKind;
using common::Result;

struct RealtimeConfig {
    std::string listenHost = "127.0.0.1";
    std::uint16_t listenPort = 8090;
    std::filesystem::path tokenSecretFile;
    std::filesystem::path assetsDir;
    int threads = 0;  // 0: one per core
    int idleTimeoutMs = 10000;    // no pong within this: the socket is dead
    int rejoinGraceMs = 10000;    // a lost player may come back this long
    int connectTimeoutMs = 5000;  // the first message must be "connect"
    int messagesPerSecond = 20;
    int messageBurst = 40;
    std::string logLevel = "info";
    // Several nodes: the Redis holding the shared room directory ("" = this node alone), the
    // address other nodes send joiners to ("" = ws:// and the listen address as bound), and
    // how long a node's rooms outlive its last refresh there.
    std::string redisUri;
    std::string advertiseUrl;
    int redisTtlMs = 10000;
};

struct CommandLine {
    std::optional<RealtimeConfig> config;
    int exitCode = 0;
    std::string output;  // printed to stdout on exit code 0, stderr otherwise
};
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The shared token secret, read as the backend reads it.
using common::LoadTokenSecret;

}  // namespace vantor::realtime
