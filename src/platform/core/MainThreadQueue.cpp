#include "platform/core/MainThreadQueue.h"

namespace vantor {

void MainThreadQueue::Post(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // Checked under the lock so nothing slips in after Close emptied the queue.
    if (closed_) return;
    tasks_.push_back(std::move(task));
}

void MainThreadQueue::RunPending() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        if (closed_) return;  // a task shut the engine down: the rest are dropped
        task();
    }
}

void MainThreadQueue::Close() {
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
    }
    // Destroyed outside the lock: a capture's destructor may post (and be refused).
}

}  // namespace vantor
