/*
 * Turns the raw counts and samples of a run into the figures printed for it. Tallies kept apart by
 * each connection are appended into one, the joined samples are sorted to read percentiles off
 * them, and the finished report becomes one text. Merging has to come first, because percentiles
 * of separate parts cannot be combined into those of the whole.
 */
#include "Report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vantor::load {

void Tally::Merge(const Tally& other) {
    latencyNs.insert(latencyNs.end(), other.latencyNs.begin(), other.latencyNs.end());
    requests += other.requests;
    errors += other.errors;
    operations += other.operations;
    failedOperations += other.failedOperations;
}

Percentiles ComputePercentiles(std::vector<std::uint32_t>& latencyNs) {
    Percentiles out;
    if (latencyNs.empty()) return out;
    std::sort(latencyNs.begin(), latencyNs.end());
    auto at = [&](double fraction) {
        // Nearest rank: the smallest sample with at least `fraction` of all samples at or below it.
        auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(latencyNs.size())));
        // Ranks count from 1. With 10 samples p50 is ceil(5.0) = 5, so index 4, and p99 is
        // ceil(9.9) = 10, the last one. The clamp keeps rank - 1 inside the vector however the
        // product rounds, and relies on the empty case having returned above.
        rank = std::clamp<std::size_t>(rank, 1, latencyNs.size());
        return latencyNs[rank - 1] / 1e6;
    };
    out.p50Ms = at(0.50);
    out.p90Ms = at(0.90);
    out.p99Ms = at(0.99);
    out.maxMs = latencyNs.back() / 1e6;
    return out;
}

std::string FormatReport(const RunReport& r, const std::string& operationMeaning) {
    char text[1024];
    // Each figure is passed twice, for the readable lines and for the RESULT line, so a new field
    // needs its format and its argument at matching places in both.
    std::snprintf(text, sizeof text,
                  "%s against %s: %d connections, %.2f s measured\n"
                  "  operations %10llu ok %8llu failed  %10.0f /s  (one operation = %s)\n"
                  "  requests   %10llu    %8llu errors  %10.0f /s\n"
                  "  latency per request: p50 %.3f ms  p90 %.3f ms  p99 %.3f ms  max %.3f ms\n"
                  "RESULT workload=%s target=%s connections=%d seconds=%.3f operations=%llu failed_operations=%llu "
                  "ops_per_s=%.1f requests=%llu errors=%llu requests_per_s=%.1f p50_ms=%.3f p90_ms=%.3f p99_ms=%.3f "
                  "max_ms=%.3f\n",
                  r.workload.c_str(), r.target.c_str(), r.connections, r.seconds,
                  static_cast<unsigned long long>(r.tally.operations),
                  static_cast<unsigned long long>(r.tally.failedOperations), r.OperationsPerSecond(),
                  operationMeaning.c_str(), static_cast<unsigned long long>(r.tally.requests),
                  static_cast<unsigned long long>(r.tally.errors), r.RequestsPerSecond(), r.latency.p50Ms,
                  r.latency.p90Ms, r.latency.p99Ms, r.latency.maxMs, r.workload.c_str(), r.target.c_str(),
                  r.connections, r.seconds, static_cast<unsigned long long>(r.tally.operations),
                  static_cast<unsigned long long>(r.tally.failedOperations), r.OperationsPerSecond(),
                  static_cast<unsigned long long>(r.tally.requests), static_cast<unsigned long long>(r.tally.errors),
                  r.RequestsPerSecond(), r.latency.p50Ms, r.latency.p90Ms, r.latency.p99Ms, r.latency.maxMs);
    return text;
}

}  // namespace vantor::load
