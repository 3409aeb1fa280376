#pragma once
// Delayed calls by name ("invoke in 2 seconds", "every 1 second"), on the scaled game clock.
// A call whose owner is destroyed never runs. Cancelling by name removes every pending call
// of that owner with that name.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/GameClock.h"
#include "platform/core/Handle.h"

namespace vantor {

class Component;

class DelayedCalls {
public:
    explicit DelayedCalls(const GameClock& clock) : clock_(clock) {}

    // repeatRate <= 0: once.
    void Schedule(Component* owner, std::string name, float delay, float repeatRate, std::function<void()> call);
    void Cancel(const Component* owner, std::string_view name);
    void CancelAll(const Component* owner);
    bool IsPending(const Component* owner, std::string_view name) const;
    bool IsAnyPending(const Component* owner) const;

    // Frame phase: runs every due call in due order.
    void RunDue();

private:
    struct Call {
        std::uint64_t sequence;
        Handle<Component> owner;
        const Component* ownerIdentity;
        std::string name;
        double dueAt;
        float repeatRate;
        std::function<void()> call;
        bool cancelled = false;
    };
    bool HasAny(const Component* owner) const { return callsByOwner_.contains(owner); }

    const GameClock& clock_;
    std::vector<Call> calls_;
    // Calls per owner, so that asking about a component without any (most of a scene being
    // unloaded) costs nothing.
    std::unordered_map<const Component*, std::size_t> callsByOwner_;
    std::uint64_t sequence_ = 0;
    bool running_ = false;
};

}  // namespace vantor
