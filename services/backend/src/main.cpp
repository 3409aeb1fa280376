// vantor-backend: see --help, and docs/backend-api.md for the API.
#include <cstdio>
#include <iostream>

#include <spdlog/spdlog.h>

#include "backend/BackendServer.h"
#include "backend/Config.h"

int main(int argc, char** argv) {
    using namespace vantor::backend;
    CommandLine command = ParseCommandLine(argc, argv);
    // No config means there is nothing to run. Exit code 0 sends the output to stdout, and any
    // other code sends it to stderr.
    if (!command.config) {
        (command.exitCode == 0 ? std::cout : std::cerr) << command.output;
        return command.exitCode;
    }
    const BackendConfig& config = *command.config;
    // Set before the secret is loaded, so the failures below are already logged under the
    // configured settings.
    ConfigureLogging(config.logLevel);

    auto secret = LoadTokenSecret(config.tokenSecretFile);
    if (!secret) {
        spdlog::critical("cannot start error=\"{}\"", secret.error().message);
        spdlog::shutdown();
        return 1;
    }
    // The secret is moved into the server, so the local copy must not be read after this.
    auto server = BackendServer::Start(config, std::move(*secret));
    if (!server) {
        spdlog::critical("cannot start error=\"{}\"", server.error().message);
        spdlog::shutdown();
        return 1;
    }
    (*server)->HandleSignals();
    // Supervisors and tests read the chosen port from this first line.
    std::printf("listening on %s\n", (*server)->ListenAddress().c_str());
    // Stdout is normally fully buffered when it is a pipe, so without the flush a waiting
    // supervisor might not see the line while Wait() blocks.
    std::fflush(stdout);
    spdlog::info("listening address={} threads={} data_dir=\"{}\"", (*server)->ListenAddress(), config.threads,
                 config.dataDir.string());
    (*server)->Wait();
    // Destroys the server while logging still works, so "stopped" is written only after its
    // teardown has finished.
    server->reset();
    spdlog::info("stopped");
    spdlog::shutdown();  // the buffered log lines out before exit
    return 0;
}
