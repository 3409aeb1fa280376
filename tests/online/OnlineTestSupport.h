#pragma once
// What the online tests share: an engine ticked like the game loop until something holds,
// a real backend server in-process on a loopback port, and the game's HTTP client for it.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <spdlog/spdlog.h>

#include "BackendTestSupport.h"
#include "online/HttpBackendApi.h"
#include "platform/core/Core.h"
#include "platform/services/CurlHttpClient.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"

namespace vantor::test {

using backend::testing::Json;
using backend::testing::TestBackend;

// Accepts connections (the kernel does, from its backlog) and never says a word.
class SilentServer {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no socket");
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { ::close(fd_); }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int fd_ = -1;
    int port_ = 0;
};

struct OnlineFixture : ::testing::Test {
    // The game's info lines are what some tests read (the server's support quiets them).
    OnlineFixture() { spdlog::set_level(spdlog::level::info); }
    ~OnlineFixture() override { spdlog::set_level(spdlog::level::warn); }
    Engine engine;

    // Ticks frames of `frameSeconds` until `done` holds or `limit` of real time passes.
    template <class Condition>
    bool TickUntil(Condition done, std::chrono::milliseconds limit = std::chrono::seconds(5), double frameSeconds = 1.0 / 30) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            engine.Tick(frameSeconds);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    void Frames(int n, double frameSeconds = 1.0 / 30) {
        for (int i = 0; i < n; ++i) engine.Tick(frameSeconds);
    }

    HttpBackendApi* MakeApi(const std::string& baseUrl, HttpBackendApi::Settings settings = {},
                            std::unique_ptr<HttpClient> http = nullptr) {
        auto* api = GameObject::Create("Backend")->AddComponent<HttpBackendApi>();
        if (!http) http = std::make_unique<CurlHttpClient>(engine.mainThreadQueue());
        api->Configure(std::move(http), settings);
        if (!baseUrl.empty()) api->SetBaseUrl(baseUrl);
        return api;
    }
    static std::string UrlOf(const TestBackend& server) { return "http://127.0.0.1:" + std::to_string(server.port()); }

    // The profile the login publishes.
    PlayerDataManager& Profile() {
        SecurePrefs::Init();
        PlayerDataManager& profile = PlayerDataManager::inter();
        profile.Init();
        return profile;
    }
};

}  // namespace vantor::test
