// vantor-realtime: see --help, and docs/realtime-protocol.md for the protocol.
#include <cstdio>
#include <iostream>

#include <spdlog/spdlog.h>

#include "realtime/Config.h"
#include "realtime/Server.h"

int main(int argc, char** argv) {
    using namespace vantor::realtime;
    CommandLine command = ParseCommandLine(argc, argv);
    // Without a config there is nothing to start. Output that goes with status 0 belongs on
    // stdout, anything else on stderr.
    if (!command.config) {
        (command.exitCode == 0 ? std::cout : std::cerr) << command.output;
        return command.exitCode;
    }
    const RealtimeConfig& config = *command.config;
    // Set before the secret is loaded, so that a failure there is already logged under the
    // configured level.
    ConfigureLogging(config.logLevel);
    auto secret = LoadTokenSecret(config.tokenSecretFile);
    if (!secret) {
        spdlog::critical("cannot start error=\"{}\"", secret.error().message);
        return 1;
    }
    auto server = RealtimeServer::Start(config, std::move(*secret));
    if (!server) {
        spdlog::critical("cannot start error=\"{}\"", server.error().message);
        return 1;
    }
    (*server)->HandleSignals();
    // Supervisors and tests read the chosen port from this first line.
    std::printf("listening on %s\n", (*server)->ListenAddress().c_str());
    // Stdout to a pipe is normally block-buffered, so without the flush a waiting supervisor would
    // not see the address.
    std::fflush(stdout);
    spdlog::info("listening address={} threads={}", (*server)->ListenAddress(), config.threads);
    (*server)->Wait();
    // Destroys the server before "stopped" is logged.
    server->reset();
    spdlog::info("stopped");
    return 0;
}
