#pragma once
// Storage in one SQLite file (WAL). Writes go through one connection and the batching writer,
// so each group commit costs one fsync. Reads use a small pool of their own connections.
#include <filesystem>
#include <memory>
#include <mutex>

#include "backend/BatchingWriter.h"
#include "backend/DisplayNameCache.h"
#include "backend/SessionCache.h"
#include "backend/SqliteDb.h"
#include "backend/Storage.h"

namespace vantor::backend {

class Metrics;

class SqliteStorage final : public Storage, private BatchingWriter::Database {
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
    class ReadLease;
    SqliteStorage(std::filesystem::path file, StorageLimits limits, Metrics* metrics, std::unique_ptr<SqliteDb> writer);
    // apply runs on the writer thread inside the batch's transaction.
    void Enqueue(std::function<Status(SqliteDb&)> apply, std::function<void(const Status&)> finish);

    // The writer's side of the database.
    Status Begin() override;
    void OpenSavepoint(bool first) override;
    void CloseSavepoint(bool failed) override;
    Status Commit() override;
    // Deletes expired sessions, at most once a sweep period.
    void Housekeeping() override;
    // Before the writer starts: the names the leaderboards will show.
    Status LoadRankedDisplayNames();
    ReadLease Reader();

    std::filesystem::path file_;
    StorageLimits limits_;
    Metrics* metrics_;
    std::unique_ptr<SqliteDb> writerDb_;
    std::int64_t nextSequence_ = 1;  // writer thread only
    std::int64_t lastSessionSweep_ = 0;  // writer thread only
    BatchingWriter writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<SqliteDb>> idleReaders_;

    DisplayNameCache names_;
    SessionCache sessions_;
};

}  // namespace vantor::backend
