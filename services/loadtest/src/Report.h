#pragma once
// What one run measured, and the report vantor-load prints for it. Latencies are kept
// whole (one entry per request) so the percentiles are exact, not bucketed.
#include <cstdint>
#include <string>
#include <vector>

namespace vantor::load {

struct Tally {
    std::vector<std::uint32_t> latencyNs;  // per request; saturates at ~4.29 s
    std::uint64_t requests = 0;
    std::uint64_t errors = 0;          // failed requests: transport, status or reply check
    std::uint64_t operations = 0;      // operations whose every request succeeded
    std::uint64_t failedOperations = 0;
    void Merge(const Tally& other);
    void Record(std::uint64_t nanoseconds) {
        latencyNs.push_back(nanoseconds > 0xffffffffULL ? 0xffffffffU : static_cast<std::uint32_t>(nanoseconds));
    }
};

struct Percentiles {
    double p50Ms = 0, p90Ms = 0, p99Ms = 0, maxMs = 0;
};
// Nearest-rank percentiles; all zero for no samples. Sorts the samples.
Percentiles ComputePercentiles(std::vector<std::uint32_t>& latencyNs);

struct RunReport {
    std::string workload;   // e.g. "guest-login-write"
    std::string target;     // e.g. "http://127.0.0.1:8080"
    int connections = 0;
    double seconds = 0;     // measured window
    Tally tally;
    Percentiles latency;
    double OperationsPerSecond() const { return seconds > 0 ? static_cast<double>(tally.operations) / seconds : 0; }
    double RequestsPerSecond() const { return seconds > 0 ? static_cast<double>(tally.requests) / seconds : 0; }
};

// The human part, then one "RESULT key=value ..." line that scripts can pick up.
std::string FormatReport(const RunReport& report, const std::string& operationMeaning);

}  // namespace vantor::load
