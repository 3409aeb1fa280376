#pragma once
// The room server in one object: the WebSocket listener (with /healthz and /metrics on the
// same port), its threads and the room directory. main() runs one; tests start one on port 0.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Result.h"
#include "realtime/Config.h"

namespace vantor::realtime {

struct ServerState;

class RealtimeServer {
public:
    // Loads the online levels from config.assetsDir and starts listening.
    static Result<std::unique_ptr<RealtimeServer>> Start(const RealtimeConfig& config, std::string tokenSecret);
    ~RealtimeServer();

    std::string ListenAddress() const;  // "ADDR:PORT" as bound
    std::uint16_t Port() const;

    // SIGTERM and SIGINT start a graceful shutdown.
    void HandleSignals();
    // Stops accepting, closes every connection, then stops the threads. Any thread, repeatable.
    void Shutdown();
    void Wait();

private:
    RealtimeServer() = default;
    std::shared_ptr<ServerState> state_;
    std::vector<std::thread> threads_;
};

void ConfigureLogging(const std::string& level);

}  // namespace vantor::realtime
