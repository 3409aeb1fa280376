// The batching writer against a database that only records what it is asked: writes of one
// batch share a transaction, a refused write is undone alone, and nobody hears of a write
// before its batch's COMMIT has returned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backend/BatchingWriter.h"
#include "backend/Metrics.h"

namespace vantor::backend::testing {
namespace {

// Every call lands in one log, so the order of database work and replies can be checked.
// Only the writer thread touches it until Stop() has returned.
class RecordingDatabase final : public BatchingWriter::Database {
public:
    // These flags are set before the writer starts and make every Begin() or Commit() fail while
    // they are on.
    bool failBegin = false;
    bool failCommit = false;
    std::vector<std::string> log;
    int housekeeping = 0;

    // Logged before the failure is decided, so the log also shows an attempt that was refused.
    Status Begin() override {
        log.push_back("begin");
        if (failBegin) return Error{ErrorKind::Internal, "database is locked"};
        return Ok();
    }
    // The flag is logged as well, so the tests can see that only the first write of a run is
    // marked as first.
    void OpenSavepoint(bool first) override { log.push_back(first ? "savepoint (first)" : "savepoint"); }
    void CloseSavepoint(bool failed) override { log.push_back(failed ? "undo" : "release"); }
    // Conflict stands for a serialization failure: the batch runs again, twice at most.
    bool RolledBackToRetry(const Status& failure, int attempt) override {
        // Allows a retry after attempts 1 and 2 and refuses it after the third, so a batch runs
        // three times at most. Nothing is logged on refusal, because no rollback takes place.
        if (failure.error().kind != ErrorKind::Conflict || attempt >= 3) return false;
        log.push_back("rolled back to retry");
        return true;
    }
    Status Commit() override {
        log.push_back("commit");
        if (failCommit) return Error{ErrorKind::Internal, "disk I/O error"};
        return Ok();
    }
    void BatchFailed(const std::string& why) override { log.push_back("batch failed: " + why); }
    // Counted apart from the log, so the exact comparisons of the log do not depend on when it
    // runs.
    void Housekeeping() override { ++housekeeping; }
};

// A write that answers with failure for its first `failures` runs, then succeeds.
struct WriteCase {
    // Writes left with this default have equal keys and therefore keep their queue order.
    BatchingWriter::LockKey key{};
    int failures = 0;
    ErrorKind failure = ErrorKind::NotFound;
};

// Builds a job that logs each run and its reply under the number it was queued with, which makes
// reordering visible. The job keeps a reference to db, so the database must outlive the writer.
BatchingWriter::Job LoggedJob(RecordingDatabase& db, int index, WriteCase write) {
    // Shared on the heap, so copies of the job count together and the count carries over when a
    // batch is run again.
    auto runs = std::make_shared<int>(0);
    std::string name = "write " + std::to_string(index);
    return {write.key,
            [&db, name, runs, write]() -> Status {
                db.log.push_back("apply " + name);
                // With failures = 1 the first run is refused and the second succeeds; with 0 every
                // run succeeds.
                if ((*runs)++ < write.failures) return Error{write.failure, "refused"};
                return Ok();
            },
            [&db, name](const Status& status) {
                db.log.push_back("reply " + name + ": " + (status ? std::string("ok") : status.error().message));
            }};
}

// One row of the table: the writes to queue, the faults to inject and the exact log expected.
struct BatchCase {
    const char* name;
    std::vector<WriteCase> writes;
    bool failBegin = false;
    bool failCommit = false;
    std::vector<std::string> log;
};

TEST(BatchingWriter, OneBatchIsOneTransactionAndRepliesFollowItsCommit) {
    const WriteCase kOk{};
    // 1000 is far more than the number of times a batch is run, so this write is refused every
    // time.
    const WriteCase kRefused{{}, 1000, ErrorKind::NotFound};
    // The order case is the hardest to read. Its keys are (0,7), (0,2), (1,0) and (0,7) for writes
    // 0 to 3. Sorted, they are applied as 1, 0, 3, 2: the two equal keys keep their queue order,
    // and (1,0) comes last because the first number counts first. The replies still go out as 0,
    // 1, 2, 3.
    const std::vector<BatchCase> cases = {
        {"a refused write is undone alone and the others commit",
         {kOk, kRefused, kOk},
         false,
         false,
         {"begin", "savepoint (first)", "apply write 0", "release", "savepoint", "apply write 1", "undo", "savepoint",
          "apply write 2", "release", "commit", "reply write 0: ok", "reply write 1: refused", "reply write 2: ok"}},
        {"a failed commit fails every write, the good ones too",
         {kOk, kRefused},
         false,
         true,
         {"begin", "savepoint (first)", "apply write 0", "release", "savepoint", "apply write 1", "undo", "commit",
          "batch failed: disk I/O error", "reply write 0: storage commit failed: disk I/O error",
          "reply write 1: storage commit failed: disk I/O error"}},
        {"a failed begin applies nothing and fails every write",
         {kOk, kOk},
         true,
         false,
         {"begin", "batch failed: database is locked", "reply write 0: storage commit failed: database is locked",
          "reply write 1: storage commit failed: database is locked"}},
        {"writes are applied in lock order, equal keys in queue order, and replied to in queue order",
         {{{0, 7}}, {{0, 2}}, {{1, 0}}, {{0, 7}}},
         false,
         false,
         {"begin", "savepoint (first)", "apply write 1", "release", "savepoint", "apply write 0", "release",
          "savepoint", "apply write 3", "release", "savepoint", "apply write 2", "release", "commit",
          "reply write 0: ok", "reply write 1: ok", "reply write 2: ok", "reply write 3: ok"}},
        {"a retryable failure runs the whole batch again and only the last run is replied",
         {kOk, {{}, 1, ErrorKind::Conflict}},
         false,
         false,
         {"begin", "savepoint (first)", "apply write 0", "release", "savepoint", "apply write 1", "undo",
          "rolled back to retry", "begin", "savepoint (first)", "apply write 0", "release", "savepoint",
          "apply write 1", "release", "commit", "reply write 0: ok", "reply write 1: ok"}},
        {"retries stop when the database says so and the failure is replied",
         {{{}, 1000, ErrorKind::Conflict}},
         false,
         false,
         {"begin", "savepoint (first)", "apply write 0", "undo", "rolled back to retry", "begin", "savepoint (first)",
          "apply write 0", "undo", "rolled back to retry", "begin", "savepoint (first)", "apply write 0", "undo",
          "commit", "reply write 0: refused"}},
    };
    for (const BatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the writer, so it is destroyed after it. Each case gets a fresh log.
        RecordingDatabase db;
        db.failBegin = c.failBegin;
        db.failCommit = c.failCommit;
        BatchingWriter writer(db, nullptr, std::chrono::seconds(60));
        // Queued before the thread starts, so all of them make one batch.
        for (std::size_t i = 0; i < c.writes.size(); ++i) writer.Enqueue(LoggedJob(db, static_cast<int>(i), c.writes[i]));
        writer.Start();
        // Returns once the queue is drained and the thread has ended, so the log can be read below
        // without a lock.
        writer.Stop();
        EXPECT_EQ(db.log, c.log);
    }
}

// Queues 1500 writes before the thread starts, so they split in a predictable way: a full batch of
// 1024 and the remaining 476.
TEST(BatchingWriter, StopFinishesEveryQueuedWriteInBatchesOfAtMost1024) {
    RecordingDatabase db;
    Metrics metrics;
    int replied = 0;
    {
        // The inner block ends the writer's life before anything is checked. The replies change a
        // plain int on the writer thread, so it may only be read once that thread is gone.
        BatchingWriter writer(db, &metrics, std::chrono::seconds(60));
        for (int i = 0; i < 1500; ++i)
            writer.Enqueue({{}, [] { return Ok(); }, [&replied](const Status& status) { replied += status ? 1 : 0; }});
        writer.Start();
        // The destructor stops the writer, as a storage's does.
    }
    EXPECT_EQ(replied, 1500);
    std::vector<int> batchSizes;
    for (const std::string& entry : db.log) {
        // Rebuilds the batch sizes from the log: "begin" opens a new count, and each entry
        // starting with "savepoint", the first one included, adds a write to it.
        if (entry == "begin") batchSizes.push_back(0);
        if (entry.rfind("savepoint", 0) == 0) ++batchSizes.back();
    }
    EXPECT_EQ(batchSizes, (std::vector<int>{1024, 476}));
    EXPECT_GE(db.housekeeping, 2);  // after each batch
    const std::string rendered = metrics.Render();
    // The newline in the search text makes the number exact, so 20 or 2000 would not pass for 2.
    EXPECT_NE(rendered.find("vantor_backend_storage_commits_total 2\n"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("vantor_backend_storage_committed_writes_total 1500\n"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("vantor_backend_storage_commit_failures_total 0\n"), std::string::npos) << rendered;
}

// One write in a batch whose commit fails must raise the failure counter and leave the commit
// counter at 0.
TEST(BatchingWriter, AFailedCommitIsCountedAndNotCountedAsACommit) {
    RecordingDatabase db;
    db.failCommit = true;
    Metrics metrics;
    BatchingWriter writer(db, &metrics, std::chrono::seconds(60));
    // The write itself succeeds, so the failure counted below can only come from the commit.
    writer.Enqueue(LoggedJob(db, 0, {}));
    writer.Start();
    writer.Stop();
    const std::string rendered = metrics.Render();
    EXPECT_NE(rendered.find("vantor_backend_storage_commit_failures_total 1\n"), std::string::npos) << rendered;
    EXPECT_NE(rendered.find("vantor_backend_storage_commits_total 0\n"), std::string::npos) << rendered;
}

}  // namespace
}  // namespace vantor::backend::testing
