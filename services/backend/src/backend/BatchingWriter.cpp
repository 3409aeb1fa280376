/*
 * Runs queued writes on one background thread, grouping them into shared transactions. Enqueue and
 * Stop touch only the queue and the stop flag under queueMutex_; Loop moves jobs out under that
 * lock and releases it before RunBatch talks to the database, so callers do not wait for a commit.
 */
#include "backend/BatchingWriter.h"

#include <algorithm>
#include <vector>

#include "backend/Metrics.h"

namespace vantor::backend {
namespace {

constexpr std::size_t kMaxBatch = 1024;

}  // namespace

BatchingWriter::BatchingWriter(Database& db, Metrics* metrics, std::chrono::seconds wakeEvery)
    : db_(db), metrics_(metrics), wakeEvery_(wakeEvery) {}

BatchingWriter::~BatchingWriter() { Stop(); }

void BatchingWriter::Start() {
    thread_ = std::thread([this] { Loop(); });
}

void BatchingWriter::Enqueue(Job job) {
    {
        std::lock_guard lock(queueMutex_);
        queue_.push_back(std::move(job));
    }
    queueReady_.notify_one();
}

void BatchingWriter::Stop() {
    {
        std::lock_guard lock(queueMutex_);
        stopping_ = true;
    }
    queueReady_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BatchingWriter::Loop() {
    std::deque<Job> batch;
    for (;;) {
        {
            std::unique_lock lock(queueMutex_);
            queueReady_.wait_for(lock, wakeEvery_, [&] { return stopping_ || !queue_.empty(); });
            // Checked only with the queue empty, so stopping drains it first: 3000 waiting jobs go
            // out as 1024, 1024 and 952.
            if (queue_.empty() && stopping_) return;
            while (!queue_.empty() && batch.size() < kMaxBatch) {
                batch.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        // A timed wake can find no jobs; then only the housekeeping runs.
        if (!batch.empty()) RunBatch(batch);
        batch.clear();
        db_.Housekeeping();
    }
}

void BatchingWriter::RunBatch(std::deque<Job>& batch) {
    auto started = std::chrono::steady_clock::now();
    auto fail = [&](const std::string& why) {
        if (metrics_ != nullptr) metrics_->CountCommitFailure();
        db_.BatchFailed(why);
        for (Job& job : batch) job.finish(Error{ErrorKind::Internal, "storage commit failed: " + why});
    };
    // Applied in lock order, reported in queue order.
    std::vector<std::size_t> order(batch.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Keys (1,5), (0,9), (1,5) give the order 1, 0, 2: the equal keys keep their queue order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) { return batch[x].key < batch[y].key; });

    std::vector<Status> outcomes(batch.size(), Ok());
    for (int attempt = 1;; ++attempt) {
        if (Status begun = db_.Begin(); !begun) return fail(begun.error().message);
        bool retry = false;
        bool first = true;
        for (std::size_t i : order) {
            db_.OpenSavepoint(first);
            first = false;
            Status status = batch[i].apply();
            db_.CloseSavepoint(!status);
            // A retry starts again from the first write in a new transaction, so apply can run
            // more than once per job and its earlier outcome is overwritten.
            if (!status && db_.RolledBackToRetry(status, attempt)) {
                retry = true;
                break;
            }
            outcomes[i] = std::move(status);
        }
        if (!retry) break;
    }
    // Success is only reported once COMMIT has returned: the database has the batch on disk.
    if (Status committed = db_.Commit(); !committed) return fail(committed.error().message);
    if (metrics_ != nullptr)
        metrics_->CountCommit(batch.size(),
                              std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // A write refused in its savepoint gets its own failure here, although the batch committed.
    for (std::size_t i = 0; i < batch.size(); ++i) batch[i].finish(outcomes[i]);
}

}  // namespace vantor::backend
