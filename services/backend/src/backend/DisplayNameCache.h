#pragma once
// Display names kept in memory for leaderboard replies, which show up to a hundred at a
// time: reading each from the database cost more than the rest of the reply together.
// A committed rename always replaces the held name; a name read from the database is only
// kept when no rename happened since the read began, so a slow reader can never put back a
// name that a rename has replaced. Bounded: when full, a new name pushes out an arbitrary
// held one. Thread-safe.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>
#include <unordered_map>

#include "backend/Storage.h"

namespace vantor::backend {

class DisplayNameCache {
public:
    explicit DisplayNameCache(std::size_t capacity) : capacity_(capacity) {}

    std::optional<std::string> Find(AccountId account) const;
    // names[i] = the name of accounts[i] for every one held (names is as long as accounts);
    // yields the indexes of those not held. One lock for the whole page.
    std::vector<std::size_t> FindMany(const std::vector<AccountId>& accounts, std::vector<std::string>& names) const;
    // Take before reading a name from the database, and hand to Offer with what was read.
    std::uint64_t Generation() const;
    void Offer(AccountId account, std::string name, std::uint64_t generation);
    // A rename that is on disk.
    void Set(AccountId account, std::string name);
    std::size_t Size() const;

private:
    void MakeRoomLocked();

    mutable std::mutex mutex_;
    std::unordered_map<AccountId, std::string> names_;
    std::uint64_t generation_ = 0;
    std::size_t capacity_;
};

}  // namespace vantor::backend
