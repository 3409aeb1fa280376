#pragma once
// Counters for the Prometheus text format at /metrics. Safe to call from every thread.
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantor::backend {

class Metrics {
public:
    // route is the route's pattern (never the raw path, which would carry account ids).
    void CountRequest(std::string_view route, int status, double seconds);
    void CountCommit(std::size_t writes, double seconds);
    void CountCommitFailure() { commitFailures_.fetch_add(1, std::memory_order_relaxed); }
    // A group commit run again after a deadlock or serialisation failure (PostgreSQL).
    void CountBatchRetry() { batchRetries_.fetch_add(1, std::memory_order_relaxed); }
    // Statistics records received from the feed of every instance's commits (PostgreSQL).
    void CountFollowed(std::size_t records) { followed_.fetch_add(records, std::memory_order_relaxed); }
    void CountAccountCreated() { accountsCreated_.fetch_add(1, std::memory_order_relaxed); }
    void CountRateLimited() { rateLimited_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionOpened() { connections_.fetch_add(1, std::memory_order_relaxed); }
    void ConnectionClosed() { connections_.fetch_sub(1, std::memory_order_relaxed); }

    // A gauge read when /metrics is rendered, e.g. the size of a leaderboard.
    using LabelledValues = std::vector<std::pair<std::string, double>>;  // label text, value
    void AddGauge(std::string name, std::string help, std::function<LabelledValues()> read);

    std::string Render() const;

private:
    static constexpr std::array<double, 12> kBuckets = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                        0.05,   0.1,   0.25,   0.5,   1.0,  2.5};
    struct Histogram {
        std::array<std::uint64_t, kBuckets.size()> buckets{};
        std::uint64_t count = 0;
        double sum = 0;
        void Observe(double seconds);
    };
    struct Gauge {
        std::string name, help;
        std::function<LabelledValues()> read;
    };

    mutable std::mutex mutex_;
    // Looked up by (route, status) views: counting a request allocates nothing once its key exists.
    struct RouteStatusLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::pair<std::string_view, int>(a.first, a.second) < std::pair<std::string_view, int>(b.first, b.second);
        }
    };
    std::map<std::pair<std::string, int>, std::uint64_t, RouteStatusLess> requests_;
    Histogram requestSeconds_;
    Histogram commitSeconds_;
    std::uint64_t commits_ = 0;
    std::uint64_t committedWrites_ = 0;
    std::vector<Gauge> gauges_;
    std::atomic<std::uint64_t> commitFailures_{0};
    std::atomic<std::uint64_t> accountsCreated_{0};
    std::atomic<std::uint64_t> batchRetries_{0};
    std::atomic<std::uint64_t> followed_{0};
    std::atomic<std::uint64_t> rateLimited_{0};
    std::atomic<std::int64_t> connections_{0};
};

}  // namespace vantor::backend
