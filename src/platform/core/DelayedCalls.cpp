/*
 * Keeps named calls in one list and runs those that are due on the game clock. Cancelling only
 * marks an entry; RunDue removes marked entries and those of dead owners once its loop is done.
 * callsByOwner_ counts the entries still in the list, cancelled ones included, so scheduling and
 * removal must both keep it in step.
 */
#include "platform/core/DelayedCalls.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace vantor {

void DelayedCalls::Schedule(Component* owner, std::string name, float delay, float repeatRate,
                            std::function<void()> call) {
    calls_.push_back(Call{++sequence_, Handle<Component>(owner), owner, std::move(name),
                          clock_.timeAsDouble() + std::max(0.0f, delay), repeatRate, std::move(call)});
    ++callsByOwner_[owner];
}

void DelayedCalls::Cancel(const Component* owner, std::string_view name) {
    if (!HasAny(owner)) return;
    for (auto& c : calls_)
        if (c.ownerIdentity == owner && c.name == name) c.cancelled = true;
}

void DelayedCalls::CancelAll(const Component* owner) {
    if (!HasAny(owner)) return;
    for (auto& c : calls_)
        if (c.ownerIdentity == owner) c.cancelled = true;
}

bool DelayedCalls::IsPending(const Component* owner, std::string_view name) const {
    if (!HasAny(owner)) return false;
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& c) {
        // The handle is tested as well as the address: a destroyed owner's entry stays until the
        // sweep, and a new component may get the same address.
        return !c.cancelled && c.ownerIdentity == owner && c.name == name && c.owner;
    });
}

bool DelayedCalls::IsAnyPending(const Component* owner) const {
    if (!HasAny(owner)) return false;
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return !c.cancelled && c.ownerIdentity == owner && c.owner; });
}

void DelayedCalls::RunDue() {
    // A running call that gets back here returns at once.
    if (running_) return;
    running_ = true;
    const double now = clock_.timeAsDouble();
    // Calls scheduled by a running call wait for the next frame.
    const std::uint64_t last = sequence_;
    for (;;) {
        // Earliest due first; equal times keep scheduling order.
        Call* next = nullptr;
        for (auto& c : calls_) {
            if (c.cancelled || c.sequence > last || c.dueAt > now) continue;
            if (!next || c.dueAt < next->dueAt || (c.dueAt == next->dueAt && c.sequence < next->sequence)) next = &c;
        }
        if (!next) break;
        if (!next->owner) {
            // Without this mark the same entry would be picked again forever.
            next->cancelled = true;
            continue;
        }
        // Copied out because the call may schedule another, and growing calls_ would move the
        // entry while its function runs.
        std::function<void()> call = next->call;
        if (next->repeatRate > 0) {
            // Stepping from the due time keeps the rhythm. Due at 1.0 with a rate of 0.5, it moves
            // to 1.5; if now is 3.2, that is past, so it becomes 3.7 and the missed runs are
            // dropped.
            next->dueAt += next->repeatRate;
            // A repeating call runs at most once per frame, however long the frame was.
            if (next->dueAt <= now) next->dueAt = now + next->repeatRate;
            next->sequence = ++sequence_;  // not again in this frame
        } else {
            next->cancelled = true;
        }
        call();  // may schedule or cancel: `next` is not used after this
    }
    // Live entries stay. For a removed one the owner's count drops, and the owner leaves the map
    // at zero, found by address since its handle may be dead.
    std::erase_if(calls_, [this](const Call& c) {
        if (!c.cancelled && c.owner) return false;
        if (auto it = callsByOwner_.find(c.ownerIdentity); it != callsByOwner_.end() && --it->second == 0)
            callsByOwner_.erase(it);
        return true;
    });
    running_ = false;
}

}  // namespace vantor
