/*
 * Puts the HTTP backend client on an object that survives scene loads and points it at a remote
 * server or at an embedded one started here. A remote address is set at once, while the embedded
 * server's arrives later through a callback. The destructor stops the client before the server.
 */
#include "content/BackendConnection.h"

#include <spdlog/spdlog.h>

#include "online/HttpBackendApi.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/services/CurlHttpClient.h"

namespace vantor {

std::unique_ptr<BackendConnection> BackendConnection::Open(Engine& engine, Options options) {
    std::unique_ptr<BackendConnection> connection(new BackendConnection());
    GameObject* holder = GameObject::Create("Backend");
    engine.world().DontDestroyOnLoad(holder);
    auto* api = holder->AddComponent<HttpBackendApi>();
    connection->api_ = api;
    HttpBackendApi::Settings settings;
    settings.alwaysReachable = !options.remoteUrl;
    api->Configure(std::make_unique<CurlHttpClient>(engine.mainThreadQueue()), settings);

    if (options.remoteUrl) {
        std::string url = *options.remoteUrl;
        while (!url.empty() && url.back() == '/') url.pop_back();
        spdlog::info("backend at {}", url);
        api->SetBaseUrl(std::move(url));
        return connection;
    }
    // The callback holds a handle, not a pointer, because the client may be gone by the time the
    // server reports; the result is then dropped.
    Handle<HttpBackendApi> target(api);
    connection->embedded_ = EmbeddedBackend::Start(
        options.dataFolder / kEmbeddedFolder, engine.application().version, engine.mainThreadQueue(),
        [target](std::optional<std::string> url, std::string problem) {
            HttpBackendApi* live = target.get();
            if (!live) return;
            if (url)
                live->SetBaseUrl(std::move(*url));
            else
                live->FailStart(std::move(problem));
        });
    return connection;
}

HttpBackendApi* BackendConnection::api() const { return api_.get(); }

BackendConnection::~BackendConnection() {
    // The client goes first, so it is not left calling a server that has stopped.
    if (HttpBackendApi* api = api_.get()) api->Shutdown();
    embedded_.reset();
}

}  // namespace vantor
