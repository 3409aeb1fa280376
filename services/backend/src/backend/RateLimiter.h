#pragma once
// Caps how many accounts one source address may create per minute (a sliding window of the
// last 60 s). A limit of 0 turns it off.
#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vantor::backend {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;
    explicit RateLimiter(int perMinute) : perMinute_(perMinute) {}
    // Takes one slot for the address at now; false when its window is full.
    bool TryAcquire(const std::string& address, Clock::time_point now = Clock::now());

private:
    void Sweep(Clock::time_point now);

    int perMinute_;
    std::mutex mutex_;
    std::unordered_map<std::string, std::deque<Clock::time_point>> recent_;
    Clock::time_point lastSweep_{};
};

}  // namespace vantor::backend
