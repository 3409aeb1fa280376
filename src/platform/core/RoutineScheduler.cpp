/*
 * Runs each routine to its first wait when it is started, then resumes it in the pass that suits
 * its wait: after Update or at the end of the frame. Resume notes when and in which pass the
 * routine suspended, and Ready decides from those notes whether it may go on. Stopping only marks
 * an entry; Compact later frees it, along with finished ones and those whose owner is gone.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

#include "platform/core/Component.h"

namespace vantor {

RoutineScheduler::~RoutineScheduler() = default;

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
    if (!routine.valid()) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = ++lastId_;
    entry->owner = Handle<Component>(owner);
    entry->ownerIdentity = owner;
    entry->root = std::move(routine);
    // Child routines copy this pointer when awaited, so the whole chain reports its current wait
    // in one place.
    entry->root.handle_.promise().wait = &entry->wait;
    entry->wait.leaf = entry->root.handle_;
    // The entry lives on the heap, so this reference stays valid if the routine starts others and
    // the list grows.
    Entry& e = *entry;
    entries_.push_back(std::move(entry));
    ++entriesByOwner_[owner];
    Resume(e);
    // Read the outcome before compacting: a routine that already finished is freed there.
    const RoutineId id = e.wait.finished || e.stopped ? 0 : e.id;
    Compact();
    return id;
}

void RoutineScheduler::Resume(Entry& e) {
    e.running = true;
    // A count rather than a flag, because a routine may start another from its own body and so
    // nest this call.
    ++depth_;
    e.wait.kind = RoutineWait::Kind::None;
    e.wait.leaf.resume();
    --depth_;
    e.running = false;
    if (!e.wait.finished) NoteSuspension(e);
}

void RoutineScheduler::NoteSuspension(Entry& e) {
    e.suspendedFrame = clock_.frameCount();
    e.suspendedPass = pass_;
    switch (e.wait.kind) {
        case RoutineWait::Kind::GameSeconds:
            // A 0.5 second wait begun at 10.0 ends in the first later pass where the clock reads
            // at least 10.5.
            e.wakeAt = clock_.timeAsDouble() + e.wait.seconds;
            break;
        case RoutineWait::Kind::RealSeconds:
            e.wakeAt = clock_.unscaledTimeAsDouble() + e.wait.seconds;
            break;
        default:
            break;
    }
}

bool RoutineScheduler::Ready(const Entry& e, bool endOfFramePass) const {
    if (e.stopped || e.running || e.wait.finished || !e.owner) return false;
    if (e.suspendedPass == pass_) return false;  // at most one step per pass
    using K = RoutineWait::Kind;
    // Tested before the frame check, so a wait for the end of the frame that begins after Update
    // in frame 7 still ends in frame 7.
    if (endOfFramePass) return e.wait.kind == K::EndOfFrame;
    // Waits begun in this frame resume in a later one, as the engine does.
    if (e.suspendedFrame >= clock_.frameCount()) return false;
    switch (e.wait.kind) {
        case K::Frame:
            return true;
        case K::GameSeconds:
            return clock_.timeAsDouble() >= e.wakeAt;
        case K::RealSeconds:
            return clock_.unscaledTimeAsDouble() >= e.wakeAt;
        case K::Until:
            // An empty condition counts as met; calling it would throw.
            return !e.wait.condition || e.wait.condition();
        default:
            return false;
    }
}

void RoutineScheduler::RunPass(bool endOfFramePass) {
    ++pass_;
    // Index loop: resumed routines may start others (appended) or stop any.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (Ready(e, endOfFramePass)) Resume(e);
    }
    Compact();
}

void RoutineScheduler::ResumeAfterUpdate() { RunPass(false); }
void RoutineScheduler::ResumeAtEndOfFrame() { RunPass(true); }

void RoutineScheduler::Stop(RoutineId id) {
    for (auto& e : entries_)
        if (e->id == id) e->stopped = true;
    Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
    // The count per owner spares a walk through the list for owners without routines.
    if (!entriesByOwner_.contains(owner)) return;
    for (auto& e : entries_)
        if (e->ownerIdentity == owner) e->stopped = true;
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) {
        return e->id == id && !e->stopped && !e->wait.finished && e->owner;
    });
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const auto& e) {
        return !e->stopped && !e->wait.finished && e->owner;
    }));
}

void RoutineScheduler::Compact() {
    // A coroutine frame is destroyed only when no routine is executing: one may be stopping
    // itself (or its caller) from inside its own body.
    if (depth_ > 0) return;
    std::erase_if(entries_, [this](const auto& e) {
        if (!e->stopped && !e->wait.finished && e->owner) return false;
        // Keeps the count in step with the entries, using the raw address as the key because the
        // handle may already be empty.
        if (auto it = entriesByOwner_.find(e->ownerIdentity); it != entriesByOwner_.end() && --it->second == 0)
            entriesByOwner_.erase(it);
        return true;
    });
}

}  // namespace vantor
