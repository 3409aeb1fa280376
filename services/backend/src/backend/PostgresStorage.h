#pragma once
// Storage in PostgreSQL, for operators who run several instances on one database. Writes go
// through one writer connection per instance and the batching writer (group commit, as with
// SQLite). Reads use a small pool of their own connections. Statistic sequences come from one database sequence, so every instance ranks
// ties the same way, and each commit announces its statistics (NOTIFY) so the other instances'
// rankings follow.
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "backend/BatchingWriter.h"
#include "backend/PgDb.h"
#include "backend/Storage.h"

namespace vantor::backend {

class Metrics;

class PostgresStorage final : public Storage, private BatchingWriter::Database {
public:
    // Connects, and creates the schema when the database has none yet.
    static Result<std::unique_ptr<PostgresStorage>> Open(const std::string& uri, StorageLimits limits, Metrics* metrics);
    // Finishes every queued write, stops following, then closes.
    ~PostgresStorage() override;

    Result<std::optional<AccountId>> FindAccountByCustomId(std::string_view customId) override;
    Result<bool> AccountExists(AccountId account) override;
    Result<std::optional<SessionRecord>> FindSession(const Sha256Digest& ticketHash) override;
    Result<UserData> ReadUserData(AccountId account, bool includePrivate) override;
    Result<std::vector<std::string>> DisplayNames(const std::vector<AccountId>& accounts) override;
    Status ForEachStatistic(std::string_view name, const std::function<void(const StatisticRecord&)>& visit) override;
    Status FollowStatistics(std::function<void(const std::vector<StatisticRecord>&)> apply) override;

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
    // Which rows a write locks, in a total order every instance shares, so two instances'
    // batches always lock in the same order and never deadlock. {0, account} for writes to one
    // account (each takes that account's row lock first), {1, hash of the custom id} for logins.
    using LockKey = BatchingWriter::LockKey;
    using Apply = std::function<Status(PgDb&)>;
    using Finish = std::function<void(const Status&)>;

    class ReadLease;
    PostgresStorage(std::string uri, StorageLimits limits, Metrics* metrics, std::unique_ptr<PgDb> writer);
    // apply runs on the writer thread inside the batch's transaction.
    void Enqueue(LockKey key, Apply apply, Finish finish);
    // Queues a write to one account's rows, under that account's lock.
    void EnqueueForAccount(AccountId account, Apply apply, Finish finish);

    // The writer's side of the database.
    Status Begin() override;
    void OpenSavepoint(bool first) override;
    void CloseSavepoint(bool failed) override;
    bool RolledBackToRetry(const Status& failure, int attempt) override;
    Status Commit() override;
    void BatchFailed(const std::string& why) override;
    // Deletes expired sessions, at most once a sweep period.
    void Housekeeping() override;
    ReadLease Reader();
    // One read query on a pooled connection.
    Result<PgResult> Read(const char* sql, const std::vector<std::string>& params = {});
    void FollowLoop(std::unique_ptr<PgDb> listener);
    // Hands every stored statistic to the follower: after a lost connection, whatever was
    // announced meanwhile is gone.
    Status Resync();

    std::string uri_;
    StorageLimits limits_;
    Metrics* metrics_;
    std::unique_ptr<PgDb> writerDb_;
    std::int64_t lastSessionSweep_ = 0;  // writer thread only
    BatchingWriter writer_;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<PgDb>> idleReaders_;

    std::mutex sessionsMutex_;
    std::unordered_map<std::string, SessionRecord> sessionCache_;  // by ticket hash

    std::function<void(const std::vector<StatisticRecord>&)> follow_;
    int followWake_[2] = {-1, -1};  // a pipe: a byte on it stops the follower
    std::thread follower_;
};

}  // namespace vantor::backend
