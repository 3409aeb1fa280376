/*
 * Ranks one statistic's entries in a treap whose nodes live in a vector and link by index, with
 * byAccount_ giving each account's node. Upsert removes the account's old node and inserts a fresh
 * one under the exclusive lock; the tree helpers hand back the new subtree root, which the caller
 * must store. Reads share the lock and derive positions from subtree sizes, so relinking must end
 * in Update. Helpers without a lock of their own expect mutex_ to be held.
 */
#include "backend/LeaderboardIndex.h"

#include <algorithm>
#include <mutex>

namespace vantor::backend {

std::uint32_t LeaderboardIndex::NextPriority() {
    // xorshift: the shape only needs priorities that do not follow the key order.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 7;
    rng_ ^= rng_ << 17;
    return static_cast<std::uint32_t>(rng_ >> 32);
}

// The outputs may refer to child links inside nodes_, even the very link being descended, so node
// is taken by value and nodes_ must not grow during the call.
void LeaderboardIndex::Split(std::int32_t node, const Key& key, std::int32_t& before, std::int32_t& rest) {
    if (node == kNone) {
        before = rest = kNone;
        return;
    }
    if (nodes_[node].key.Before(key)) {
        Split(nodes_[node].right, key, nodes_[node].right, rest);
        before = node;
    } else {
        Split(nodes_[node].left, key, before, nodes_[node].left);
        rest = node;
    }
    Update(node);
}

// Every key in a must come before every key in b. The root with the higher priority stays on top,
// which keeps the heap order.
std::int32_t LeaderboardIndex::Merge(std::int32_t a, std::int32_t b) {
    if (a == kNone) return b;
    if (b == kNone) return a;
    if (nodes_[a].priority > nodes_[b].priority) {
        nodes_[a].right = Merge(nodes_[a].right, b);
        Update(a);
        return a;
    }
    nodes_[b].left = Merge(a, nodes_[b].left);
    Update(b);
    return b;
}

std::int32_t LeaderboardIndex::Insert(std::int32_t node, std::int32_t fresh) {
    if (node == kNone) return fresh;
    if (nodes_[fresh].priority > nodes_[node].priority) {
        Split(node, nodes_[fresh].key, nodes_[fresh].left, nodes_[fresh].right);
        Update(fresh);
        return fresh;
    }
    if (nodes_[fresh].key.Before(nodes_[node].key)) nodes_[node].left = Insert(nodes_[node].left, fresh);
    else nodes_[node].right = Insert(nodes_[node].right, fresh);
    Update(node);
    return node;
}

std::int32_t LeaderboardIndex::Erase(std::int32_t node, const Key& key) {
    if (node == kNone) return kNone;
    const Key& here = nodes_[node].key;
    if (key.Before(here)) {
        nodes_[node].left = Erase(nodes_[node].left, key);
    } else if (here.Before(key)) {
        nodes_[node].right = Erase(nodes_[node].right, key);
    } else {
        // Only links change here: the freed slot keeps its key until Upsert reuses it, which
        // matters because key may refer to that very slot.
        std::int32_t merged = Merge(nodes_[node].left, nodes_[node].right);
        freeNodes_.push_back(node);
        return merged;
    }
    Update(node);
    return node;
}

void LeaderboardIndex::Upsert(AccountId account, std::int64_t value, std::int64_t sequence) {
    std::unique_lock lock(mutex_);
    auto found = byAccount_.find(account);
    if (found != byAccount_.end()) {
        const Key& held = nodes_[found->second].key;
        // An exact repeat is dropped too, while an equal sequence with another value replaces the
        // entry: with sequence 7 and value 100 held, (6, 120) and (7, 100) as sequence and value
        // return, and (7, 90) goes in.
        if (sequence < held.sequence || (sequence == held.sequence && value == held.value)) return;
        root_ = Erase(root_, held);
        byAccount_.erase(found);
    }
    std::int32_t fresh;
    Node node{{value, sequence, account}, NextPriority(), 1, kNone, kNone};
    if (!freeNodes_.empty()) {
        fresh = freeNodes_.back();
        freeNodes_.pop_back();
        nodes_[fresh] = node;
    } else {
        fresh = static_cast<std::int32_t>(nodes_.size());
        nodes_.push_back(node);
    }
    root_ = Insert(root_, fresh);
    byAccount_.emplace(account, fresh);
}

std::size_t LeaderboardIndex::Size() const {
    std::shared_lock lock(mutex_);
    return SizeOf(root_);
}

std::int64_t LeaderboardIndex::Rank(const Key& key) const {
    std::int64_t rank = 0;
    std::int32_t node = root_;
    while (node != kNone) {
        const Node& n = nodes_[node];
        if (n.key.Before(key)) {
            // This node and its whole left subtree come before key. An equal key goes left, so
            // only strictly earlier entries are counted.
            rank += SizeOf(n.left) + 1;
            node = n.right;
        } else {
            node = n.left;
        }
    }
    return rank;
}

// offset is the number of entries ranked before this subtree, so the node's own position is offset
// plus its left size. Subtrees outside [from, to) are skipped, and out fills by rising position.
void LeaderboardIndex::Collect(std::int32_t node, std::int64_t offset, std::int64_t from, std::int64_t to,
                               std::vector<RankedEntry>& out) const {
    if (node == kNone || from >= to) return;
    const Node& n = nodes_[node];
    std::int64_t here = offset + SizeOf(n.left);
    if (from < here) Collect(n.left, offset, from, to, out);
    if (from <= here && here < to) out.push_back({here, n.key.account, n.key.value});
    if (here + 1 < to) Collect(n.right, here + 1, from, to, out);
}

std::vector<RankedEntry> LeaderboardIndex::RangeLocked(std::int64_t start, std::int64_t max) const {
    std::vector<RankedEntry> out;
    std::int64_t size = SizeOf(root_);
    if (start < 0 || max <= 0 || start >= size) return out;
    std::int64_t end = std::min(size, start + max);
    out.reserve(static_cast<std::size_t>(end - start));
    Collect(root_, 0, start, end, out);
    return out;
}

std::vector<RankedEntry> LeaderboardIndex::Range(std::int64_t start, std::int64_t max) const {
    std::shared_lock lock(mutex_);
    return RangeLocked(start, max);
}

std::int64_t LeaderboardIndex::PositionOf(AccountId account) const {
    std::shared_lock lock(mutex_);
    auto found = byAccount_.find(account);
    return found == byAccount_.end() ? -1 : Rank(nodes_[found->second].key);
}

std::vector<RankedEntry> LeaderboardIndex::Around(AccountId account, std::int64_t max) const {
    std::shared_lock lock(mutex_);
    auto found = byAccount_.find(account);
    if (found == byAccount_.end() || max <= 0) return {};
    const Key& key = nodes_[found->second].key;
    std::int64_t position = Rank(key);
    // The usual ask, the player's own place: no second walk down the tree for it.
    if (max == 1) return {RankedEntry{position, account, key.value}};
    std::int64_t size = SizeOf(root_);
    std::int64_t start = position - (max - 1) / 2;
    // Near an end the window shifts instead of shrinking: with size 10, position 9 and max 5,
    // start moves from 7 to 5 and positions 5 to 9 are returned. A max above size makes size - max
    // negative, and the floor of 0 applies.
    start = std::max<std::int64_t>(0, std::min(start, size - max));
    return RangeLocked(start, max);
}

}  // namespace vantor::backend
