#pragma once
// The whole service in one object: storage, rankings, routes and the HTTP threads. main()
// runs one; tests start one on port 0 in-process.
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backend/Config.h"
#include "backend/Result.h"

namespace boost::asio {
class io_context;
}

namespace vantor::backend {

struct BackendState;

class BackendServer {
public:
    // Opens the database in config.dataDir, rebuilds the rankings and starts listening.
    static Result<std::unique_ptr<BackendServer>> Start(const BackendConfig& config, std::string tokenSecret);
    // Shuts down and waits.
    ~BackendServer();

    std::string ListenAddress() const;  // "ADDR:PORT" as bound
    std::uint16_t Port() const;

    // SIGTERM and SIGINT start a graceful shutdown.
    void HandleSignals();
    // Stops accepting, lets requests in flight finish (up to a deadline), then stops the
    // request threads. Safe from any thread, more than once.
    void Shutdown();
    // Until the request threads have stopped.
    void Wait();

private:
    BackendServer() = default;

    std::unique_ptr<BackendState> state_;
    std::vector<std::thread> threads_;
};

// Sets up spdlog for the service: standard error, one line per event.
void ConfigureLogging(const std::string& level);

}  // namespace vantor::backend
