#pragma once
// The writer thread behind each storage: it takes every queued write that is waiting (up to a
// limit), applies them in one transaction, each in its own savepoint so one refused write does
// not undo the others, and commits once: group commit. Completions run only after COMMIT has
// returned, so a reply of success means the write is on disk; when the batch cannot commit,
// every write in it fails. Stopping finishes every queued write first.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "backend/Storage.h"

namespace vantor::backend {

class Metrics;

class BatchingWriter {
public:
    // What one database does for the writer. Every call runs on the writer thread.
    class Database {
    public:
        virtual ~Database() = default;
        // Starts the batch's transaction; when it fails, none is left open.
        virtual Status Begin() = 0;
        // Opens the next write's savepoint; first for the batch's first write.
        virtual void OpenSavepoint(bool first) = 0;
        // Ends the write's savepoint, undoing what the write changed when it failed.
        virtual void CloseSavepoint(bool failed) = 0;
        // After a failed write: true when the whole batch should run again, its transaction
        // rolled back already. attempt counts from 1.
        virtual bool RolledBackToRetry(const Status& failure, int attempt) {
            (void)failure;
            (void)attempt;
            return false;
        }
        // Commits; when it fails, no transaction is left open.
        virtual Status Commit() = 0;
        // The batch failed as a whole, for why; its writes are told next.
        virtual void BatchFailed(const std::string& why) { (void)why; }
        // After every wake of the writer, with a batch or without one.
        virtual void Housekeeping() {}
    };

    // Which rows a write locks, for databases shared with other writers: a batch applies its
    // writes sorted by it (stable, so equal keys keep their queue order) and reports them in
    // queue order. Writes that lock nothing in particular leave it zero.
    using LockKey = std::pair<int, std::uint64_t>;

    // One queued write: apply runs inside the batch's transaction and keeps its outcome;
    // finish reports it (or the commit's failure) to the caller.
    struct Job {
        LockKey key;
        std::function<Status()> apply;
        std::function<void(const Status&)> finish;
    };

    // The writer wakes at least every wakeEvery, for the database's housekeeping.
    BatchingWriter(Database& db, Metrics* metrics, std::chrono::seconds wakeEvery);
    ~BatchingWriter();
    BatchingWriter(const BatchingWriter&) = delete;
    BatchingWriter& operator=(const BatchingWriter&) = delete;

    void Start();
    void Enqueue(Job job);
    // Finishes every queued write, then ends the thread.
    void Stop();

private:
    void Loop();
    void RunBatch(std::deque<Job>& batch);

    Database& db_;
    Metrics* metrics_;
    std::chrono::seconds wakeEvery_;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread thread_;
};

// Wraps a typed completion: apply fills the outcome, finish hands it over or the failure.
template <class T>
auto Outcome(Completion<T> done) {
    struct State {
        std::optional<T> value;
        Completion<T> done;
    };
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    auto finish = [state](const Status& status) {
        if (status && state->value) state->done(std::move(*state->value));
        else if (!status) state->done(status.error());
        else state->done(Error{ErrorKind::Internal, "write finished without an outcome"});
    };
    return std::make_pair(state, finish);
}

}  // namespace vantor::backend
