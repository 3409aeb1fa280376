#pragma once
// The ranking of one statistic, kept in memory: a treap ordered by value (highest first),
// then by the sequence in which the value was reached (earliest first), where every node
// knows the size of its subtree. Position lookups and top-N reads cost O(log n + N).
// Thread-safe: reads share a lock, updates take it alone.
#include <cstdint>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "backend/Storage.h"

namespace vantor::backend {

struct RankedEntry {
    std::int64_t position = 0;  // from 0
    AccountId account = 0;
    std::int64_t value = 0;
};

class LeaderboardIndex {
public:
    // Sets the account's entry; an older sequence than the one held is ignored, so a
    // rebuild racing a fresh write cannot step back.
    void Upsert(AccountId account, std::int64_t value, std::int64_t sequence);
    std::size_t Size() const;
    // Entries at positions [start, start + max).
    std::vector<RankedEntry> Range(std::int64_t start, std::int64_t max) const;
    // max entries around the account (the account in the middle where the ends allow);
    // empty when the account has no value.
    std::vector<RankedEntry> Around(AccountId account, std::int64_t max) const;
    // -1 when the account has no value.
    std::int64_t PositionOf(AccountId account) const;

private:
    struct Key {
        std::int64_t value;
        std::int64_t sequence;
        AccountId account;
        bool Before(const Key& other) const {
            if (value != other.value) return value > other.value;
            if (sequence != other.sequence) return sequence < other.sequence;
            return account < other.account;
        }
    };
    struct Node {
        Key key;
        std::uint32_t priority;
        std::uint32_t size;
        std::int32_t left, right;
    };
    static constexpr std::int32_t kNone = -1;

    std::uint32_t SizeOf(std::int32_t node) const { return node == kNone ? 0 : nodes_[node].size; }
    void Update(std::int32_t node) { nodes_[node].size = 1 + SizeOf(nodes_[node].left) + SizeOf(nodes_[node].right); }
    // Splits into keys before `key` and the rest.
    void Split(std::int32_t node, const Key& key, std::int32_t& before, std::int32_t& rest);
    std::int32_t Merge(std::int32_t a, std::int32_t b);
    std::int32_t Insert(std::int32_t node, std::int32_t fresh);
    std::int32_t Erase(std::int32_t node, const Key& key);
    std::int64_t Rank(const Key& key) const;
    void Collect(std::int32_t node, std::int64_t offset, std::int64_t from, std::int64_t to,
                 std::vector<RankedEntry>& out) const;
    std::vector<RankedEntry> RangeLocked(std::int64_t start, std::int64_t max) const;
    std::uint32_t NextPriority();

    mutable std::shared_mutex mutex_;
    std::vector<Node> nodes_;
    std::vector<std::int32_t> freeNodes_;
    std::unordered_map<AccountId, std::int32_t> byAccount_;
    std::int32_t root_ = kNone;
    std::uint64_t rng_ = 0x9e3779b97f4a7c15ULL;
};

}  // namespace vantor::backend
