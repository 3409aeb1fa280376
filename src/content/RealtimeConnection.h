#pragma once
// Puts in place the room server the game plays online battles through: a remote one when the
// player names it, otherwise the server embedded in the game, on a loopback port the system
// picks, admitting the tokens of the embedded backend (the two share its secret file). With
// a remote backend and no room server named there is none: the lobby then plays a bot.
//
// Either way the realtime client lives on a persistent object and registers as
// RealtimeApi::current(); the online manager learns the address. Thread: main thread.
// Destroy before the engine: the client's socket closes first, then the server stops.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Handle.h"

namespace vantor {

class Engine;
class RealtimeHolder;

namespace realtime {
class RealtimeServer;
}

class RealtimeConnection {
public:
    struct Options {
        std::optional<std::string> remoteUrl;  // "ws://host:port"
        bool remoteBackend = false;            // the backend is not the embedded one
        std::filesystem::path dataFolder;      // the embedded backend's folder is under it
        std::filesystem::path resources;       // the game's resource folder: the online levels
    };

    static std::unique_ptr<RealtimeConnection> Open(Engine& engine, Options options);
    ~RealtimeConnection();
    RealtimeConnection(const RealtimeConnection&) = delete;
    RealtimeConnection& operator=(const RealtimeConnection&) = delete;

    // "ws://HOST:PORT", or empty without a room server.
    const std::string& address() const { return address_; }
    bool embedded() const { return server_ != nullptr; }

private:
    RealtimeConnection() = default;
    Handle<RealtimeHolder> holder_;
    std::unique_ptr<realtime::RealtimeServer> server_;
    std::string address_;
};

}  // namespace vantor
