#pragma once
// Storage in one SQLite file (WAL). A single writer thread takes every queued write that is
// waiting, runs them in one transaction (each in its own savepoint, so one refused write does
// not undo the others) and commits with one fsync: group commit. Reads use a small pool of
// their own connections.
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

#include "backend/DisplayNameCache.h"
#include "backend/SessionCache.h"
#include "backend/SqliteDb.h"
#include "backend/Storage.h"

namespace vantor::backend {

class Metrics;

class SqliteStorage final : public Storage {
public:
    static Result<std::unique_ptr<SqliteStorage>> Open(const std::filesystem::path& file, StorageLimits limits,
                                                       Metrics* metrics);
    // Finishes every queued write, then closes.
    ~SqliteStorage() override;

    Result<std::optional<AccountId>> FindAccountByCustomId(std::string_view customId) override;
    Result<bool> AccountExists(AccountId account) override;
    Result<std::optional<SessionRecord>> FindSession(const Sha256Digest& ticketHash) override;
    Result<UserData> ReadUserData(AccountId account, bool includePrivate) override;
    Result<std::vector<std::string>> DisplayNames(const std::vector<AccountId>& accounts) override;
    Status ForEachStatistic(std::string_view name, const std::function<void(const StatisticRecord&)>& visit) override;

    void Login(std::string customId, bool create, Sha256Digest ticketHash, std::int64_t expiresAt,
               Completion<LoginOutcome> done) override;
    void SetDisplayName(AccountId account, std::string name, Completion<Done> done) override;
    void UpdateUserData(AccountId account, std::vector<UserDataChange> changes, Permission permission,
                        Completion<Done> done) override;
    void UpdateStatistics(AccountId account, std::vector<std::pair<std::string, std::int64_t>> values,
                          Completion<std::vector<StatisticRecord>> done) override;
    void RecordRewardedView(AccountId account, std::string viewId, std::int64_t createdAt, Completion<Done> done) override;
    void CompleteRewardedView(AccountId account, std::string viewId, Completion<bool> done) override;

private:
    // One queued write: apply runs inside the batch's transaction on the writer thread and
    // keeps its outcome; finish reports it (or the commit's failure) to the caller.
    struct Job {
        std::function<Status(SqliteDb&)> apply;
        std::function<void(const Status&)> finish;
    };

    class ReadLease;
    SqliteStorage(std::filesystem::path file, StorageLimits limits, Metrics* metrics, std::unique_ptr<SqliteDb> writer);
    void Enqueue(Job job);
    void WriterLoop();
    void RunBatch(std::deque<Job>& batch);
    void DeleteExpiredSessions();
    // Before the writer starts: the names the leaderboards will show.
    Status LoadRankedDisplayNames();
    ReadLease Reader();

    std::filesystem::path file_;
    StorageLimits limits_;
    Metrics* metrics_;
    std::unique_ptr<SqliteDb> writerDb_;
    std::int64_t nextSequence_ = 1;  // writer thread only
    std::int64_t lastSessionSweep_ = 0;

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job> queue_;
    bool stopping_ = false;
    std::thread writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteDb>> idleReaders_;

    DisplayNameCache names_;
    SessionCache sessions_;
};

}  // namespace vantor::backend
