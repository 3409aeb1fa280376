#pragma once
// Puts in place the backend the game talks to: a remote server when the player (or the
// operator's build) names one, otherwise the server embedded in the game. Either way the
// game sees BackendApi::current(), an HttpBackendApi on a persistent object.
//
// Thread: main thread. Destroy before the engine: the client's transfers are aborted first,
// then the embedded server stops.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "content/EmbeddedBackend.h"
#include "platform/core/Handle.h"

namespace vantor {

class Engine;
class HttpBackendApi;

class BackendConnection {
public:
    struct Options {
        std::optional<std::string> remoteUrl;  // "http://host:port" or "https://..."
        std::filesystem::path dataFolder;      // the embedded server keeps its files under it
    };

    static std::unique_ptr<BackendConnection> Open(Engine& engine, Options options);
    ~BackendConnection();
    BackendConnection(const BackendConnection&) = delete;
    BackendConnection& operator=(const BackendConnection&) = delete;

    HttpBackendApi* api() const;
    bool embedded() const { return embedded_ != nullptr; }

    // The embedded server's folder inside the game's data folder.
    static constexpr const char* kEmbeddedFolder = "backend";

private:
    BackendConnection() = default;
    Handle<HttpBackendApi> api_;
    std::unique_ptr<EmbeddedBackend> embedded_;
};

}  // namespace vantor
