#pragma once
// Sessions held in memory, so that a call with a ticket does not read the database: that read
// (and the file locks of its read transaction) was the largest part of a short request. A
// session never changes once stored and is only ever removed after it expires, and callers
// check the expiry themselves, so a held session cannot go stale. Bounded: when full it is
// emptied and refills from the calls that follow. Thread-safe.
#include <cstddef>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "backend/Crypto.h"
#include "backend/Storage.h"

namespace vantor::backend {

class SessionCache {
public:
    explicit SessionCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<SessionRecord> Find(const Sha256Digest& ticketHash) const {
        std::lock_guard lock(mutex_);
        auto found = sessions_.find(ticketHash);
        if (found == sessions_.end()) return std::nullopt;
        return found->second;
    }
    // Only sessions that are on disk.
    void Add(const Sha256Digest& ticketHash, SessionRecord session) {
        std::lock_guard lock(mutex_);
        if (sessions_.size() >= capacity_) sessions_.clear();
        sessions_.insert_or_assign(ticketHash, session);
    }

private:
    struct DigestHash {
        // The digest is already uniform: its first bytes make a good hash.
        std::size_t operator()(const Sha256Digest& digest) const {
            std::size_t value;
            std::memcpy(&value, digest.data(), sizeof value);
            return value;
        }
    };

    mutable std::mutex mutex_;
    std::unordered_map<Sha256Digest, SessionRecord, DigestHash> sessions_;
    std::size_t capacity_;
};

}  // namespace vantor::backend
