/*
 * Opens the game's link to a room server and publishes its address. Open puts the client on an
 * object that outlives scene changes, then settles the address: the named remote one, none, or
 * that of a server started in this process. The address goes to OnlineManager whichever way that
 * ends, so an empty one stands for having no server. The destructor undoes this in order: client,
 * published address, server.
 */
#include "content/RealtimeConnection.h"

#include <spdlog/spdlog.h>

#include "content/BackendConnection.h"
#include "content/EmbeddedBackend.h"
#include "online/OnlineManager.h"
#include "online/RealtimeClient.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "realtime/Config.h"
#include "realtime/Server.h"

namespace vantor {

// Owns the client for the life of the process and registers it as the realtime link.
class RealtimeHolder final : public Component {
public:
    void Adopt(std::unique_ptr<RealtimeClient> client) {
        client_ = std::move(client);
        RealtimeApi::Register(this, client_.get());
    }
    void Close() {
        // Unregister comes before the reset because the link was registered with a raw pointer to
        // this client. A second Close finds client_ already null.
        RealtimeApi::Unregister(this);
        client_.reset();
    }
    void OnDestroy() override { Close(); }

private:
    std::unique_ptr<RealtimeClient> client_;
};

std::unique_ptr<RealtimeConnection> RealtimeConnection::Open(Engine& engine, Options options) {
    std::unique_ptr<RealtimeConnection> connection(new RealtimeConnection());
    GameObject* holder = GameObject::Create("Realtime");
    engine.world().DontDestroyOnLoad(holder);
    auto* component = holder->AddComponent<RealtimeHolder>();
    component->Adopt(std::make_unique<RealtimeClient>(engine.mainThreadQueue()));
    connection->holder_ = component;

    if (options.remoteUrl) {
        std::string url = *options.remoteUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        spdlog::info("realtime room server at {}", url);
        connection->address_ = std::move(url);
    } else if (options.remoteBackend) {
        spdlog::info("no realtime room server: a remote backend without --realtime; online battles play a bot");
    } else {
        std::string problem;
        const std::filesystem::path secretFile =
            EmbeddedBackend::SecretFile(options.dataFolder / BackendConnection::kEmbeddedFolder);
        if (auto secret = EmbeddedBackend::EnsureTokenSecret(secretFile, problem)) {
            realtime::RealtimeConfig config;
            config.listenHost = "127.0.0.1";
            // Port 0 lets the system pick a free port, so the address can only be built from
            // Port() once the server has started.
            config.listenPort = 0;
            config.tokenSecretFile = secretFile;
            config.assetsDir = options.resources;
            config.threads = 1;
            auto server = realtime::RealtimeServer::Start(config, std::move(*secret));
            if (server) {
                connection->server_ = std::move(*server);
                connection->address_ = "ws://127.0.0.1:" + std::to_string(connection->server_->Port());
                spdlog::info("realtime room server listening on {}", connection->address_);
            } else {
                problem = server.error().message;
            }
        }
        // The problem text comes from either the secret or the start. Open still returns a
        // connection, with address_ empty.
        if (!connection->server_) spdlog::error("the embedded realtime room server did not start: {}", problem);
    }
    OnlineManager::realtimeAddress = connection->address_;
    return connection;
}

RealtimeConnection::~RealtimeConnection() {
    // The handle is empty if the world has already destroyed the holder, whose OnDestroy then did
    // the closing.
    if (RealtimeHolder* holder = holder_.get()) holder->Close();
    OnlineManager::realtimeAddress.clear();
    if (server_) server_->Shutdown();
    server_.reset();
}

}  // namespace vantor
