#pragma once
// What the route handlers share: storage, rankings, limits and settings. Owned by the
// BackendServer, which outlives every handler call.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include <spdlog/spdlog.h>

#include "backend/AdCatalogue.h"
#include "backend/Config.h"
#include "backend/Leaderboards.h"
#include "backend/Metrics.h"
#include "backend/RateLimiter.h"
#include "backend/Router.h"
#include "backend/Storage.h"

namespace vantor::backend {

struct Services {
    Storage& storage;
    Leaderboards& leaderboards;
    RateLimiter& accountCreations;
    const AdCatalogue& ads;
    Metrics& metrics;
    const BackendConfig& config;
    std::string tokenSecret;
    std::function<std::int64_t()> nowSeconds;
};

// A handler that runs only with a valid ticket, knowing whose it is.
using AccountHandler = std::function<void(const HttpRequest&, const Params&, AccountId, Reply)>;
// Checks "Authorization: Bearer <ticket>" and replies 401 when it is missing, unknown or
// expired; otherwise runs the handler with the ticket's account.
Handler Authenticated(Services& services, AccountHandler handler);

// Each area adds its routes.
void AddAccountRoutes(Router& router, Services& services);
void AddPlayerDataRoutes(Router& router, Services& services);
void AddLeaderboardRoutes(Router& router, Services& services);
void AddRealtimeRoutes(Router& router, Services& services);
void AddAdRoutes(Router& router, Services& services);
void AddOperationRoutes(Router& router, Services& services);

// A storage completion that replies: the error as JSON, or ok(value) as the reply.
template <class T, class F>
Completion<T> ReplyWith(Reply reply, std::string account, F ok) {
    return [reply = std::move(reply), account = std::move(account), ok = std::move(ok)](Result<T> result) {
        if (!result && result.error().kind == ErrorKind::Internal)
            spdlog::error("storage write failed error=\"{}\"", result.error().message);
        HttpResponse response = result ? ok(result.value()) : ErrorReply(result.error());
        response.account = account;
        reply(std::move(response));
    };
}

// Replies to a failed read, logging what the client is not told.
HttpResponse ReadFailed(const Error& error);

// A decimal query parameter in [min, max], or fallback when absent.
Result<std::int64_t> QueryInt(const HttpRequest& request, const std::string& name, std::int64_t fallback,
                              std::int64_t min, std::int64_t max);

}  // namespace vantor::backend
