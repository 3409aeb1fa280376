#pragma once
// The backend server run inside the game, so that the guest account, the leaderboard and the
// adverts work offline from the first start: the same server an operator runs, on a loopback
// port the system picks, with its database and its token secret in the game's data folder.
//
// Start returns at once; opening the database and rebuilding the rankings happen on a
// thread of their own, so the first frame never waits for them. `ready` runs later on the
// main loop with the server's address ("http://127.0.0.1:PORT"), or with nullopt and the
// reason when it could not start. Destruction stops the server and waits for it.
// Thread: construct and destroy on the main thread.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace vantor {

class MainThreadQueue;

namespace backend {
class BackendServer;
}

class EmbeddedBackend {
public:
    using Ready = std::function<void(std::optional<std::string> baseUrl, std::string problem)>;

    // `folder` holds the database and the secret (made at the first start, mode 0600);
    // `version` is what the server's title data calls the current version.
    static std::unique_ptr<EmbeddedBackend> Start(std::filesystem::path folder, std::string version,
                                                  std::shared_ptr<MainThreadQueue> mainThread, Ready ready);
    ~EmbeddedBackend();
    EmbeddedBackend(const EmbeddedBackend&) = delete;
    EmbeddedBackend& operator=(const EmbeddedBackend&) = delete;

    // Where the secret lives in the server's folder (the embedded room server reads it too).
    static std::filesystem::path SecretFile(const std::filesystem::path& folder) { return folder / "token-secret"; }
    // The secret's file, made with owner-only access when missing or unusable.
    static std::optional<std::string> EnsureTokenSecret(const std::filesystem::path& file, std::string& problem);

private:
    EmbeddedBackend() = default;
    std::unique_ptr<backend::BackendServer> server_;  // written by the starter before it ends
    std::thread starter_;
};

}  // namespace vantor
