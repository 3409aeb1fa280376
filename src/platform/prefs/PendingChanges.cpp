/*
 * Holds the net effect of unwritten changes: a flag for a full clear, plus at most one final
 * change per key made after it. Set and Delete overwrite a key's earlier entry, and Replay applies
 * the result without emptying it, so a failed attempt can be repeated until Clear is called.
 */
#include "platform/prefs/PendingChanges.h"

namespace vantor {

void PendingChanges::Set(std::string_view key, Value value) {
    auto it = changes_.find(key);
    if (it == changes_.end())
        changes_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
}

void PendingChanges::Delete(std::string_view key) {
    auto it = changes_.find(key);
    if (it == changes_.end())
        changes_.emplace(std::string(key), std::nullopt);
    else
        it->second.reset();
}

void PendingChanges::DeleteAll() {
    // Earlier changes are moot once everything is cleared.
    changes_.clear();
    clearedAll_ = true;
}

PendingChanges::Lookup PendingChanges::Find(std::string_view key) const {
    if (auto it = changes_.find(key); it != changes_.end())
        return {true, it->second ? &*it->second : nullptr};
    // After a pending DeleteAll, a key not set since is gone whatever the file says.
    return {clearedAll_, nullptr};
}

bool PendingChanges::Replay(const std::function<bool()>& clearAll,
                            const std::function<bool(const std::string&, const Value*)>& apply) const {
    if (clearedAll_ && !clearAll()) return false;
    for (const auto& [key, value] : changes_)
        if (!apply(key, value ? &*value : nullptr)) return false;
    return true;
}

void PendingChanges::Clear() {
    changes_.clear();
    clearedAll_ = false;
}

}  // namespace vantor
