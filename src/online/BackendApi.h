#pragma once
// The game's calls to the backend service and to the advertising service, typed. The
// operations are those of the backend's HTTP API (docs/backend-api.md); the implementation
// over HTTP lives with the online manager, which registers it as the current one, and tests put
// fakes behind it. Every reply runs later on the main loop, exactly once, unless the service
// is destroyed first; a reply may outlive whoever asked, so callbacks check liveness (Handle).
// A call made before the login has a ticket fails with BackendError::NotLoggedIn; a 401 makes
// the implementation log in again before it reports Unauthorized.
// Thread: main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/ComponentLink.h"

namespace vantor {

enum class BackendError {
    None,
    Unreachable,   // no connection, a timeout, or a reply that is not the API's
    NotLoggedIn,
    Unauthorized,  // 401 after the implementation's one retry with a fresh login
    NotFound,      // 404
    Refused,       // any other 4xx: the request was wrong
    Server,        // 5xx
};

struct BackendStatus {
    BackendError error = BackendError::None;
    int httpStatus = 0;   // 0 when no reply came
    std::string message;  // the server's error text, or why no reply came; for logs
    bool ok() const { return error == BackendError::None; }
};

struct LoginResult {
    std::string accountId;
    bool newlyCreated = false;
};

enum class UserDataPermission { Private, Public };

struct UserDataRecord {
    std::string value;
    UserDataPermission permission = UserDataPermission::Private;
};
using UserData = std::map<std::string, UserDataRecord>;

struct LeaderboardEntry {
    int position = 0;  // from 0
    std::string accountId;
    std::string displayName;
    std::int64_t value = 0;
};

enum class AdvertKind { Interstitial, Rewarded, Native };

struct AdvertCreative {
    std::string viewId;
    AdvertKind kind = AdvertKind::Interstitial;
    std::string id, headline, body, callToAction, advertiser;
    std::string image;  // a resource path of the game's own art
    float durationSeconds = 0;     // how long a rewarded creative plays
    float closeAfterSeconds = 0;   // when an interstitial's close button appears
};

class BackendApi : public ComponentLink<BackendApi> {
public:
    template <class T>
    using Reply = std::function<void(const BackendStatus&, const T&)>;
    using Done = std::function<void(const BackendStatus&)>;

    virtual ~BackendApi() = default;

    // The session: log in with the device's custom identifier, creating the account when asked.
    virtual void LoginWithCustomId(const std::string& customId, bool create, Reply<LoginResult> reply) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual const std::string& accountId() const = 0;

    virtual void SetDisplayName(const std::string& name, Done done) = 0;
    // Sets (a value) or removes (nullopt) the caller's own keys, all with one permission.
    virtual void UpdateUserData(const std::map<std::string, std::optional<std::string>>& data,
                                UserDataPermission permission, Done done) = 0;
    // The caller's own keys, or another account's public keys.
    virtual void GetUserData(const std::string& accountId, Reply<UserData> reply) = 0;
    virtual void GetTitleData(Reply<std::map<std::string, std::string>> reply) = 0;
    virtual void UpdateStatistics(const std::map<std::string, std::int64_t>& statistics, Done done) = 0;
    virtual void GetLeaderboard(const std::string& statistic, int start, int max,
                                Reply<std::vector<LeaderboardEntry>> reply) = 0;
    virtual void GetLeaderboardAround(const std::string& statistic, const std::string& accountId, int max,
                                      Reply<std::vector<LeaderboardEntry>> reply) = 0;
    // A token the realtime room service admits this account with.
    virtual void GetRealtimeToken(const std::string& appId, Reply<std::string> reply) = 0;

    // The advertising service: a creative to show, and the receipt of a watched rewarded view
    // (granted once per view, whatever happens to the client).
    virtual void GetAdvert(AdvertKind kind, Reply<AdvertCreative> reply) = 0;
    virtual void CompleteRewardedView(const std::string& viewId, Reply<bool> granted) = 0;

    // Whether the backend in use answered its health check lately (the embedded one always does).
    virtual bool internetReachable() const = 0;
};

}  // namespace vantor
