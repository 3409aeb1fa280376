/*
 * Collects request and commit figures and renders them as Prometheus text. The histograms, the
 * request map and the commit totals change under mutex_, while the remaining counters are atomics
 * read one by one. Render formats the locked part first and copies the gauge list, then reads the
 * atomics and the gauge callbacks after releasing the lock, so one reply is not a single snapshot
 * of everything.
 */
#include "backend/Metrics.h"

#include <sstream>

namespace vantor::backend {

// Buckets are cumulative, as Prometheus expects: 0.003 s raises the nine buckets from 0.005 up,
// while 3 s raises none and shows only in count and sum. The caller holds mutex_.
void Metrics::Histogram::Observe(double seconds) {
    for (std::size_t i = 0; i < kBuckets.size(); ++i)
        if (seconds <= kBuckets[i]) ++buckets[i];
    ++count;
    sum += seconds;
}

void Metrics::CountRequest(std::string_view route, int status, double seconds) {
    std::lock_guard lock(mutex_);
    // A key of views finds an existing entry through RouteStatusLess; only a new pair copies route
    // into a string the map owns, so route need only live for this call.
    const std::pair<std::string_view, int> key(route, status);
    auto it = requests_.find(key);
    if (it == requests_.end()) it = requests_.emplace(std::pair<std::string, int>(route, status), 0).first;
    ++it->second;
    requestSeconds_.Observe(seconds);
}

void Metrics::CountCommit(std::size_t writes, double seconds) {
    std::lock_guard lock(mutex_);
    ++commits_;
    committedWrites_ += writes;
    commitSeconds_.Observe(seconds);
}

// read is kept as long as this object and runs on whichever thread calls Render, so what it
// captures must stay valid that long and bear concurrent calls.
void Metrics::AddGauge(std::string name, std::string help, std::function<LabelledValues()> read) {
    std::lock_guard lock(mutex_);
    gauges_.push_back({std::move(name), std::move(help), std::move(read)});
}

namespace {
void WriteHistogram(std::ostringstream& out, std::string_view name, std::string_view help,
                    const auto& buckets, const auto& histogram) {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << " histogram\n";
    for (std::size_t i = 0; i < buckets.size(); ++i)
        out << name << "_bucket{le=\"" << buckets[i] << "\"} " << histogram.buckets[i] << '\n';
    // count serves as the +Inf bucket, since it includes observations above the last bound.
    out << name << "_bucket{le=\"+Inf\"} " << histogram.count << '\n';
    out << name << "_sum " << histogram.sum << '\n' << name << "_count " << histogram.count << '\n';
}

void WriteCounter(std::ostringstream& out, std::string_view name, std::string_view help, auto value,
                  std::string_view type = "counter") {
    out << "# HELP " << name << ' ' << help << "\n# TYPE " << name << ' ' << type << '\n' << name << ' ' << value << '\n';
}
}  // namespace

std::string Metrics::Render() const {
    std::vector<Gauge> gauges;
    std::ostringstream out;
    {
        std::lock_guard lock(mutex_);
        out << "# HELP vantor_backend_http_requests_total HTTP requests answered, by route and status.\n"
               "# TYPE vantor_backend_http_requests_total counter\n";
        for (const auto& [key, count] : requests_)
            out << "vantor_backend_http_requests_total{route=\"" << key.first << "\",code=\"" << key.second << "\"} "
                << count << '\n';
        WriteHistogram(out, "vantor_backend_http_request_duration_seconds", "Time from request read to reply.",
                       kBuckets, requestSeconds_);
        WriteHistogram(out, "vantor_backend_storage_commit_duration_seconds",
                       "Time of one group commit, fsync included.", kBuckets, commitSeconds_);
        WriteCounter(out, "vantor_backend_storage_commits_total", "Group commits made.", commits_);
        WriteCounter(out, "vantor_backend_storage_committed_writes_total", "Writes carried by group commits.",
                     committedWrites_);
        // Copied so that the callbacks can run unlocked even if AddGauge grows gauges_ meanwhile.
        gauges = gauges_;
    }
    WriteCounter(out, "vantor_backend_storage_commit_failures_total", "Group commits that failed.",
                 commitFailures_.load(std::memory_order_relaxed));
    WriteCounter(out, "vantor_backend_storage_batch_retries_total",
                 "Group commits run again after a deadlock or serialisation failure.",
                 batchRetries_.load(std::memory_order_relaxed));
    WriteCounter(out, "vantor_backend_leaderboard_followed_records_total",
                 "Statistics records received from the shared database's change feed.",
                 followed_.load(std::memory_order_relaxed));
    WriteCounter(out, "vantor_backend_accounts_created_total", "Accounts created by logins.",
                 accountsCreated_.load(std::memory_order_relaxed));
    WriteCounter(out, "vantor_backend_rate_limited_total", "Account creations refused by the per-address cap.",
                 rateLimited_.load(std::memory_order_relaxed));
    WriteCounter(out, "vantor_backend_http_connections", "Open client connections.",
                 connections_.load(std::memory_order_relaxed), "gauge");
    // Read outside the lock: a gauge may take locks of its own.
    for (const Gauge& gauge : gauges) {
        out << "# HELP " << gauge.name << ' ' << gauge.help << "\n# TYPE " << gauge.name << " gauge\n";
        // Label text goes out as given, so a callback must supply it already quoted and escaped:
        // mode="solo" comes out as {mode="solo"}, and an empty text gives a sample without braces.
        for (const auto& [labels, value] : gauge.read())
            out << gauge.name << (labels.empty() ? "" : "{" + labels + "}") << ' ' << value << '\n';
    }
    return out.str();
}

}  // namespace vantor::backend
