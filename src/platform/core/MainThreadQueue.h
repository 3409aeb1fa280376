#pragma once
// Work handed to the main loop from other threads (network replies, finished downloads).
// The engine runs what was posted once per frame, in the order it was posted; see the
// phase list in Engine.h.
//
// Thread: Post from any thread; RunPending and Close on the main thread only.
// Ownership: held by std::shared_ptr, so a worker may keep posting after the engine that
// drained it is gone; once closed, tasks are dropped, never run. A dropped task is destroyed
// on the thread that dropped it (the closing one, or the poster after the close).
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace vantor {

class MainThreadQueue {
public:
    void Post(std::function<void()> task);

    // Runs every task posted before this call, oldest first. A task posted while these
    // run (a task that posts again) waits for the next call, so one frame never spins.
    void RunPending();

    // Drops what is queued and everything posted later. For the engine's shutdown.
    void Close();

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    std::atomic<bool> closed_ = false;
};

}  // namespace vantor
