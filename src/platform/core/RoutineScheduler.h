#pragma once
// Runs the started routines of every component. Owned by the engine; components reach it
// through Component::StartCoroutine and friends.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/GameClock.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"

namespace vantor {

class Component;
using RoutineId = std::uint64_t;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();

    // Runs `routine` at once up to its first wait. Returns 0 when it finished right away.
    RoutineId Start(Component* owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    bool IsRunning(RoutineId id) const;
    std::size_t runningCount() const;

    // Frame phases.
    void ResumeAfterUpdate();
    void ResumeAtEndOfFrame();

private:
    struct Entry {
        RoutineId id;
        Handle<Component> owner;
        const Component* ownerIdentity;
        Routine root;
        RoutineWait wait;
        double wakeAt = 0;
        std::int64_t suspendedFrame = 0;
        std::uint64_t suspendedPass = 0;
        bool running = false;
        bool stopped = false;
    };
    void Resume(Entry& e);
    void NoteSuspension(Entry& e);
    bool Ready(const Entry& e, bool endOfFramePass) const;
    void RunPass(bool endOfFramePass);
    void Compact();

    const GameClock& clock_;
    std::vector<std::unique_ptr<Entry>> entries_;
    // Entries per owner, so that stopping the routines of a component that has none (most
    // of a scene being unloaded) costs nothing.
    std::unordered_map<const Component*, std::size_t> entriesByOwner_;
    RoutineId lastId_ = 0;
    std::uint64_t pass_ = 0;
    int depth_ = 0;
};

}  // namespace vantor
