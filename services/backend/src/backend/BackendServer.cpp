/*
 * Builds the service, runs it on a pool of threads sharing one io_context, and takes it down
 * again. Start assembles storage, rankings, routes and the listener in dependency order and
 * launches the threads last. Shutdown, called directly or from a signal, only posts the drain to
 * the io_context and returns; Wait joins the threads once that drain has stopped the context. The
 * destructor does both, then releases the parts that refer to each other in a fixed order.
 */
#include "backend/BackendServer.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <spdlog/spdlog.h>

#include <chrono>
#include <mutex>

#include "backend/AdCatalogue.h"
#include "backend/HttpServer.h"
#include "backend/LogSink.h"
#include "backend/Leaderboards.h"
#include "backend/Metrics.h"
#include "backend/RateLimiter.h"
#include "backend/PostgresStorage.h"
#include "backend/SqliteStorage.h"
#include "backend/handlers/Services.h"

namespace vantor::backend {

namespace net = boost::asio;

namespace {
constexpr auto kShutdownGrace = std::chrono::seconds(10);
constexpr const char* kDatabaseFile = "backend.sqlite3";

// Whole seconds since the system clock's epoch; handed to Services as its source of time.
std::int64_t WallSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
}  // namespace

// Declared in the order things must exist; torn down by hand in ~BackendServer.
struct BackendState {
    // A copy, so the service does not depend on the caller's config object after Start returns.
    BackendConfig config;
    Metrics metrics;
    std::unique_ptr<Leaderboards> leaderboards;
    std::unique_ptr<RateLimiter> limiter;
    AdCatalogue ads;
    std::unique_ptr<net::io_context> ioc;
    std::unique_ptr<Storage> storage;
    std::unique_ptr<Services> services;
    Router router;
    std::unique_ptr<HttpServer> http;
    std::unique_ptr<net::signal_set> signals;
    net::ip::tcp::endpoint bound;
    // Lets a signal, an explicit call and the destructor all ask for shutdown while the drain is
    // started once.
    std::once_flag shutdownOnce;
    std::unique_ptr<net::steady_timer> drainTimer;
};

Result<std::unique_ptr<BackendServer>> BackendServer::Start(const BackendConfig& config, std::string tokenSecret) {
    // The constructor is private, so std::make_unique cannot reach it. From here on an early
    // return destroys the half-built server, and the destructor copes with parts that are still
    // null.
    std::unique_ptr<BackendServer> server(new BackendServer());
    server->state_ = std::make_unique<BackendState>();
    BackendState& s = *server->state_;
    s.config = config;

    std::error_code fsError;
    // Creates missing parent folders too; a folder that already exists is not an error.
    std::filesystem::create_directories(config.dataDir, fsError);
    if (fsError) return Error{ErrorKind::Internal, "cannot create data folder " + config.dataDir.string() + ": " + fsError.message()};

    s.leaderboards = std::make_unique<Leaderboards>(config.statistics);
    s.limiter = std::make_unique<RateLimiter>(config.newAccountsPerMinute);
    s.ioc = std::make_unique<net::io_context>(config.threads);
    StorageLimits limits{config.maxUserDataKeys};
    if (config.postgresUri.empty()) {
        auto storage = SqliteStorage::Open(config.dataDir / kDatabaseFile, limits, &s.metrics);
        if (!storage) return storage.error();
        s.storage = std::move(*storage);
    } else {
        // The URI may hold a password, so it is never logged.
        auto storage = PostgresStorage::Open(config.postgresUri, limits, &s.metrics);
        if (!storage) return storage.error();
        s.storage = std::move(*storage);
        spdlog::info("storage is PostgreSQL");
    }

    // Taken once, before following starts, so each ms value logged below is the time elapsed since
    // this point and not the cost of that one statistic.
    auto started = std::chrono::steady_clock::now();
    // The callback keeps a raw pointer, which holds because the destructor releases the storage
    // while the rankings still exist.
    Leaderboards* following = s.leaderboards.get();
    // Other instances on the same database move these rankings too; following starts
    // before the rebuild so no commit slips between the two.
    if (auto status = s.storage->FollowStatistics(
            [following](const std::vector<StatisticRecord>& records) { following->Apply(records); });
        !status)
        return status.error();
    if (auto status = s.leaderboards->Rebuild(*s.storage); !status) return status.error();
    for (const auto& [name, index] : s.leaderboards->All())
        spdlog::info("leaderboard rebuilt statistic={} entries={} ms={:.1f}", name, index->Size(),
                     std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    Leaderboards* boards = s.leaderboards.get();
    // Registered as a callback, so the sizes are read when the gauge is evaluated and not fixed at
    // startup.
    s.metrics.AddGauge("vantor_backend_leaderboard_entries", "Accounts ranked per statistic.", [boards] {
        Metrics::LabelledValues values;
        for (const auto& [name, index] : boards->All())
            values.emplace_back("statistic=\"" + name + "\"", static_cast<double>(index->Size()));
        return values;
    });

    s.services.reset(new Services{*s.storage, *s.leaderboards, *s.limiter, s.ads, s.metrics, s.config,
                                  std::move(tokenSecret), WallSeconds});
    AddAccountRoutes(s.router, *s.services);
    AddPlayerDataRoutes(s.router, *s.services);
    AddLeaderboardRoutes(s.router, *s.services);
    AddRealtimeRoutes(s.router, *s.services);
    AddAdRoutes(s.router, *s.services);
    AddOperationRoutes(s.router, *s.services);

    s.http = std::make_unique<HttpServer>(*s.ioc, s.router, s.metrics);
    auto bound = s.http->Listen(config.listenHost, config.listenPort);
    if (!bound) return bound.error();
    // The endpoint as bound, which matters when the configured port is 0 and the system picks one.
    s.bound = *bound;

    // Started last, so no handler runs on this context before the routes and listener are ready. A
    // non-empty threads_ also tells the destructor that there is something to shut down.
    for (int i = 0; i < config.threads; ++i)
        server->threads_.emplace_back([ioc = s.ioc.get()] { ioc->run(); });
    return server;
}

BackendServer::~BackendServer() {
    if (!state_) return;
    // Empty when Start failed before launching threads. Shutdown would then post work that no
    // thread runs, so it is skipped.
    if (!threads_.empty()) {
        Shutdown();
        Wait();
    }
    // The storage drains its queue first: those replies go to connections that are gone.
    state_->signals.reset();
    state_->drainTimer.reset();
    state_->storage.reset();
    state_->http.reset();
    state_->ioc.reset();
}

std::string BackendServer::ListenAddress() const {
    const auto& address = state_->bound.address();
    // IPv6 addresses contain colons, so brackets set the port apart: ::1 on port 8080 becomes
    // [::1]:8080.
    std::string host = address.is_v6() ? "[" + address.to_string() + "]" : address.to_string();
    return host + ":" + std::to_string(state_->bound.port());
}

std::uint16_t BackendServer::Port() const { return state_->bound.port(); }

void BackendServer::HandleSignals() {
    BackendState& s = *state_;
    s.signals = std::make_unique<net::signal_set>(*s.ioc, SIGTERM, SIGINT);
    // Armed for one signal. The cancel in Shutdown completes a wait still pending with an error,
    // which returns here without starting anything.
    s.signals->async_wait([this](const boost::system::error_code& ec, int signal) {
        if (ec) return;
        spdlog::info("shutting down signal={}", signal);
        Shutdown();
    });
}

void BackendServer::Shutdown() {
    BackendState& s = *state_;
    std::call_once(s.shutdownOnce, [&s] {
        // The drain runs on a request thread, so the caller never blocks here and must use Wait to
        // see the end.
        net::post(*s.ioc, [&s] {
            s.http->StopAccepting();
            if (s.signals) s.signals->cancel();
            auto deadline = std::chrono::steady_clock::now() + kShutdownGrace;
            s.drainTimer = std::make_unique<net::steady_timer>(*s.ioc);
            // Poll until every request read has been answered, or the grace runs out.
            auto poll = std::make_shared<std::function<void()>>();
            *poll = [&s, deadline, poll] {
                // Checked every 10 ms for at most the 10 second grace. The function object is
                // shared with the pending timer wait, which keeps it alive between checks.
                if (s.http->InFlight() == 0 || std::chrono::steady_clock::now() >= deadline) {
                    if (s.http->InFlight() != 0) spdlog::warn("shutdown grace over in_flight={}", s.http->InFlight());
                    // Makes run() return in every thread, which is what Wait is blocked on.
                    s.ioc->stop();
                    *poll = nullptr;  // breaks the self-reference
                    return;
                }
                s.drainTimer->expires_after(std::chrono::milliseconds(10));
                s.drainTimer->async_wait([poll](const boost::system::error_code&) {
                    if (*poll) (*poll)();
                });
            };
            (*poll)();
        });
    });
}

void BackendServer::Wait() {
    // The joinable test lets the destructor call this again after an earlier Wait has finished. It
    // must not run on one of these threads, since a thread cannot join itself.
    for (std::thread& thread : threads_)
        if (thread.joinable()) thread.join();
}

void ConfigureLogging(const std::string& level) {
    auto logger = std::make_shared<spdlog::logger>("vantor-backend", std::make_shared<BufferedStderrSink>());
    logger->set_pattern("%Y-%m-%dT%H:%M:%S.%e%z level=%l %v");
    // spdlog turns a level name it does not know into "off", which silences the log.
    logger->set_level(spdlog::level::from_str(level));
    // Warnings go out at once; the per-request lines within a second.
    logger->flush_on(spdlog::level::warn);
    // Also registers the logger, and the periodic flush below covers registered loggers.
    spdlog::set_default_logger(logger);
    spdlog::flush_every(std::chrono::seconds(1));
}

}  // namespace vantor::backend
