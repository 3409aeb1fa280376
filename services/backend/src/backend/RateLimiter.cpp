#include "backend/RateLimiter.h"

namespace vantor::backend {
namespace {
constexpr auto kWindow = std::chrono::minutes(1);
}

bool RateLimiter::TryAcquire(const std::string& address, Clock::time_point now) {
    if (perMinute_ <= 0) return true;
    std::lock_guard lock(mutex_);
    Sweep(now);
    auto& times = recent_[address];
    while (!times.empty() && now - times.front() >= kWindow) times.pop_front();
    if (static_cast<int>(times.size()) >= perMinute_) return false;
    times.push_back(now);
    return true;
}

void RateLimiter::Sweep(Clock::time_point now) {
    // Forget quiet addresses now and then, so the table stays as small as the last minute.
    if (now - lastSweep_ < kWindow) return;
    lastSweep_ = now;
    for (auto it = recent_.begin(); it != recent_.end();) {
        if (it->second.empty() || now - it->second.back() >= kWindow) it = recent_.erase(it);
        else ++it;
    }
}

}  // namespace vantor::backend
