#include "backend/DisplayNameCache.h"

namespace vantor::backend {

std::optional<std::string> DisplayNameCache::Find(AccountId account) const {
    std::lock_guard lock(mutex_);
    auto found = names_.find(account);
    if (found == names_.end()) return std::nullopt;
    return found->second;
}

std::vector<std::size_t> DisplayNameCache::FindMany(const std::vector<AccountId>& accounts,
                                                    std::vector<std::string>& names) const {
    std::vector<std::size_t> missing;
    std::lock_guard lock(mutex_);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
        auto found = names_.find(accounts[i]);
        if (found == names_.end()) missing.push_back(i);
        else names[i] = found->second;
    }
    return missing;
}

std::uint64_t DisplayNameCache::Generation() const {
    std::lock_guard lock(mutex_);
    return generation_;
}

void DisplayNameCache::Offer(AccountId account, std::string name, std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // A newer generation means a rename came after the read began.
    if (generation != generation_ || names_.find(account) != names_.end()) return;
    if (names_.size() >= capacity_) MakeRoomLocked();
    names_.emplace(account, std::move(name));
}

void DisplayNameCache::Set(AccountId account, std::string name) {
    std::lock_guard lock(mutex_);
    // Reads already under way may hold the old name: their offers must not land.
    ++generation_;
    if (names_.size() >= capacity_ && names_.find(account) == names_.end()) MakeRoomLocked();
    names_.insert_or_assign(account, std::move(name));
}

std::size_t DisplayNameCache::Size() const {
    std::lock_guard lock(mutex_);
    return names_.size();
}

void DisplayNameCache::MakeRoomLocked() {
    // Whichever comes first; dropping a name only costs a database read later.
    if (!names_.empty()) names_.erase(names_.begin());
}

}  // namespace vantor::backend
