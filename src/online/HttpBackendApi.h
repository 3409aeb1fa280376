#pragma once
// BackendApi over HTTP + JSON (docs/backend-api.md). Lives on a persistent object and
// registers itself as BackendApi::current().
//
// The session ticket stays in this object's memory: it is never logged and never stored.
// A call answered 401 logs in again with the last custom identifier (one login however many
// calls were refused at once) and is retried once; a second 401 reports Unauthorized.
//
// Reachability: "/healthz" answered within 2 s, asked every 5 s of real time in the
// background; a server embedded in the game is always reachable.
//
// Writes (user data, display name, statistics) reach the server in the order they were made.
//
// Until the server's address is known (the embedded one starts in the background) calls
// wait; they go out once SetBaseUrl gives it. Every reply runs later on the main loop,
// exactly once, unless this component dies first. Thread: main thread only.
#include <chrono>
#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "online/BackendApi.h"
#include "platform/core/Component.h"
#include "platform/services/HttpClient.h"

namespace vantor {

class HttpBackendApi final : public Component, public BackendApi {
public:
    struct Settings {
        bool alwaysReachable = false;  // the embedded server
        std::chrono::milliseconds requestTimeout{10'000};
        std::chrono::milliseconds healthTimeout{2'000};
        float healthIntervalSeconds = 5;
    };

    // Takes the client it speaks through; call once, right after AddComponent.
    void Configure(std::unique_ptr<HttpClient> http, Settings settings);
    // "http://127.0.0.1:PORT" (no trailing slash). Waiting calls go out now.
    void SetBaseUrl(std::string baseUrl);
    // The server could not be started or named: waiting calls fail as Unreachable, and so
    // does every later one.
    void FailStart(std::string why);
    // Drops the client (transfers in flight are aborted, their replies never run). For an
    // orderly exit before the server behind it stops.
    void Shutdown();
    const std::string& baseUrl() const { return baseUrl_; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void LoginWithCustomId(const std::string& customId, bool create, Reply<LoginResult> reply) override;
    bool isLoggedIn() const override { return !ticket_.empty(); }
    const std::string& accountId() const override { return accountId_; }
    void SetDisplayName(const std::string& name, Done done) override;
    void UpdateUserData(const std::map<std::string, std::optional<std::string>>& data, UserDataPermission permission,
                        Done done) override;
    void GetUserData(const std::string& accountId, Reply<UserData> reply) override;
    void GetTitleData(Reply<std::map<std::string, std::string>> reply) override;
    void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics, Done done) override;
    void GetLeaderboard(const std::string& statistic, int start, int max,
                        Reply<std::vector<LeaderboardEntry>> reply) override;
    void GetLeaderboardAround(const std::string& statistic, const std::string& accountId, int max,
                              Reply<std::vector<LeaderboardEntry>> reply) override;
    void GetRealtimeToken(const std::string& appId, Reply<std::string> reply) override;
    void GetAdvert(AdvertKind kind, Reply<AdvertCreative> reply) override;
    void CompleteRewardedView(const std::string& viewId, Reply<bool> granted) override;
    bool internetReachable() const override;

private:
    using JsonDone = std::function<void(const BackendStatus&, const nlohmann::json&)>;
    struct Call {
        std::string method, path;
        std::string body;  // JSON text, empty for none
        bool needsTicket = true;
        bool retried = false;
        std::string sentTicket;  // the ticket it went out with
        bool ordered = false;    // a write: goes out after the writes before it are done
        bool queued = false;
        JsonDone done;
    };

    void Issue(Call call);
    void PumpWrites();
    void Transmit(Call call);
    void OnReply(Call call, HttpResponse response);
    void Relogin();
    void FinishRelogin(const BackendStatus& status);
    // Runs `task` on a later main-loop turn, unless this component is gone by then.
    void Later(std::function<void()> task);

    std::unique_ptr<HttpClient> http_;
    Settings settings_;
    std::string baseUrl_;
    std::optional<std::string> startFailure_;
    std::deque<Call> waitingForServer_;

    std::string ticket_;  // in memory only
    std::string accountId_;
    std::string customId_;  // for logging in again after a 401
    bool relogging_ = false;
    std::vector<Call> waitingForLogin_;

    // Writes go out one at a time, in the order they were asked for, so the server keeps
    // the last one asked for (parallel connections, or a re-login, could reorder them).
    std::deque<Call> writes_;
    bool writeInFlight_ = false;

    bool reachable_ = false;
    bool healthInFlight_ = false;
    float nextHealthCheck_ = 0;

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The API's JSON for a user-data write; exposed for tests of the wire format.
std::string UserDataWriteBody(const std::map<std::string, std::optional<std::string>>& data,
                              UserDataPermission permission);

}  // namespace vantor
