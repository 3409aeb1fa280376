#include "backend/PostgresStorage.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <charconv>
#include <chrono>

#include "backend/Metrics.h"

namespace vantor::backend {
namespace {

constexpr int kSchemaVersion = 1;
constexpr std::int64_t kSessionSweepSeconds = 60;
constexpr std::size_t kSessionCacheSize = 100000;
constexpr int kReadPage = 20000;  // rows per query when reading every statistic
constexpr auto kReconnectPause = std::chrono::milliseconds(500);
constexpr const char* kChannel = "vantor_statistics";
// NOTIFY payloads must stay under 8000 bytes; larger sets of records go in several.
constexpr std::size_t kMaxPayload = 7000;
// Any fixed number: every instance takes this lock while it looks at the schema, so two
// starting at once do not both create it.
constexpr const char* kSchemaLock = "SELECT pg_advisory_xact_lock(7365927146350271)";

// Version 1. user_data.value is bytea: the API accepts any UTF-8 string, U+0000 included,
// which a PostgreSQL text column refuses.
constexpr const char* kSchema = R"sql(
CREATE TABLE accounts(
    id bigint PRIMARY KEY,
    custom_id text NOT NULL UNIQUE,
    display_name text NOT NULL DEFAULT '',
    created_at bigint NOT NULL);
CREATE TABLE sessions(
    ticket_hash bytea PRIMARY KEY,
    account bigint NOT NULL REFERENCES accounts(id),
    expires_at bigint NOT NULL);
CREATE INDEX sessions_by_expiry ON sessions(expires_at);
CREATE TABLE user_data(
    account bigint NOT NULL REFERENCES accounts(id),
    key text NOT NULL,
    value bytea NOT NULL,
    public boolean NOT NULL,
    PRIMARY KEY(account, key));
CREATE SEQUENCE statistics_sequence;
CREATE TABLE statistics(
    account bigint NOT NULL REFERENCES accounts(id),
    name text NOT NULL,
    value bigint NOT NULL,
    sequence bigint NOT NULL,
    PRIMARY KEY(account, name));
CREATE INDEX statistics_by_name ON statistics(name, account);
CREATE TABLE rewarded_views(
    view_id text PRIMARY KEY,
    account bigint NOT NULL REFERENCES accounts(id),
    created_at bigint NOT NULL,
    granted boolean NOT NULL DEFAULT false);
INSERT INTO vantor_schema(version) VALUES (1);
)sql";

std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A hash that is the same in every build, for ordering locks across instances.
std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash;
}

std::string Sql(AccountId id) { return std::to_string(static_cast<std::int64_t>(id)); }
std::string Sql(std::int64_t value) { return std::to_string(value); }
std::string Sql(bool value) { return value ? "true" : "false"; }
std::string Sql(const Sha256Digest& hash) {
    return PgBytea(std::string_view(reinterpret_cast<const char*>(hash.data()), hash.size()));
}

// One record per line: "ACCOUNT VALUE SEQUENCE NAME" (the name last, as it is free text).
std::string FormatRecord(const StatisticRecord& r) {
    return std::to_string(static_cast<std::int64_t>(r.account)) + ' ' + std::to_string(r.value) + ' ' +
           std::to_string(r.sequence) + ' ' + r.name + '\n';
}

bool ParseNumber(std::string_view& text, std::int64_t& out) {
    auto space = text.find(' ');
    if (space == std::string_view::npos) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + space, out);
    if (ec != std::errc() || end != text.data() + space) return false;
    text.remove_prefix(space + 1);
    return true;
}

void ParseRecords(std::string_view payload, std::vector<StatisticRecord>& out) {
    while (!payload.empty()) {
        auto newline = payload.find('\n');
        std::string_view line = payload.substr(0, newline);
        payload.remove_prefix(newline == std::string_view::npos ? payload.size() : newline + 1);
        std::int64_t account = 0, value = 0, sequence = 0;
        if (!ParseNumber(line, account) || !ParseNumber(line, value) || !ParseNumber(line, sequence) || line.empty()) {
            spdlog::warn("ignored a malformed statistics notice");
            continue;
        }
        out.push_back({static_cast<AccountId>(account), std::string(line), value, sequence});
    }
}

// A reply of success promises the commit is on disk; a database set to asynchronous commit
// would break that, so the writer's session asks for it explicitly (again after a reconnect).
Status EnsureDurableCommits(PgDb& writer) {
    auto sync = writer.Query("SELECT current_setting('synchronous_commit')");
    if (!sync) return sync.error();
    if (sync->Text(0, 0) != "off") return Ok();
    spdlog::warn("the database has synchronous_commit=off; vantor-backend's writer turns it on");
    return writer.Exec("SET synchronous_commit = on");
}

// Reconnects a broken writer connection, durable as before.
bool Reconnect(PgDb& writer) { return writer.Reset() && EnsureDurableCommits(writer); }

}  // namespace

class PostgresStorage::ReadLease {
public:
    ReadLease(PostgresStorage& owner, std::unique_ptr<PgDb> db) : owner_(owner), db_(std::move(db)) {}
    ReadLease(ReadLease&&) = default;
    ~ReadLease() {
        // A broken connection is dropped; the next read opens a fresh one.
        if (!db_ || !db_->Healthy()) return;
        std::lock_guard lock(owner_.readersMutex_);
        owner_.idleReaders_.push_back(std::move(db_));
    }
    PgDb* get() const { return db_.get(); }

private:
    PostgresStorage& owner_;
    std::unique_ptr<PgDb> db_;
};

Result<std::unique_ptr<PostgresStorage>> PostgresStorage::Open(const std::string& uri, StorageLimits limits,
                                                               Metrics* metrics) {
    auto db = PgDb::Connect(uri);
    if (!db) return db.error();
    PgDb& conn = **db;
    if (auto status = EnsureDurableCommits(conn); !status) return status.error();

    if (auto status = conn.Exec("BEGIN"); !status) return status.error();
    auto prepareSchema = [&]() -> Status {
        if (auto status = conn.Exec(kSchemaLock); !status) return status;
        if (auto status = conn.Exec("CREATE TABLE IF NOT EXISTS vantor_schema(version integer NOT NULL)"); !status)
            return status;
        auto version = conn.Query("SELECT COALESCE(MAX(version), 0) FROM vantor_schema");
        if (!version) return version.error();
        std::int64_t found = version->Int(0, 0);
        if (found > kSchemaVersion)
            return Error{ErrorKind::Internal, "the database was written by a newer vantor-backend (schema " +
                                                  std::to_string(found) + ")"};
        if (found == 0) {
            spdlog::info("creating the database schema version={}", kSchemaVersion);
            if (auto status = conn.Exec(kSchema); !status) return status;
        }
        return conn.Exec("COMMIT");
    };
    if (auto status = prepareSchema(); !status) {
        conn.Exec("ROLLBACK");
        return status.error();
    }

    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(uri, limits, metrics, std::move(*db)));
    storage->writer_.Start();
    return storage;
}

PostgresStorage::PostgresStorage(std::string uri, StorageLimits limits, Metrics* metrics, std::unique_ptr<PgDb> writer)
    : uri_(std::move(uri)), limits_(limits), metrics_(metrics), writerDb_(std::move(writer)),
      writer_(*this, metrics, std::chrono::seconds(kSessionSweepSeconds)) {}

PostgresStorage::~PostgresStorage() {
    writer_.Stop();
    if (follower_.joinable()) {
        char stop = 1;
        [[maybe_unused]] auto written = write(followWake_[1], &stop, 1);
        follower_.join();
    }
    for (int fd : followWake_)
        if (fd >= 0) close(fd);
}

PostgresStorage::ReadLease PostgresStorage::Reader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto db = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return ReadLease(*this, std::move(db));
        }
    }
    auto db = PgDb::Connect(uri_);
    if (!db) {
        spdlog::error("cannot open a database reader error=\"{}\"", db.error().message);
        return ReadLease(*this, nullptr);
    }
    return ReadLease(*this, std::move(*db));
}

Result<PgResult> PostgresStorage::Read(const char* sql, const std::vector<std::string>& params) {
    for (int attempt = 0;; ++attempt) {
        ReadLease lease = Reader();
        if (lease.get() == nullptr) return Error{ErrorKind::Internal, "cannot open a database reader"};
        auto rows = lease.get()->Query(sql, params);
        if (rows || lease.get()->Healthy() || attempt > 0) return rows;
        // The server closed the connection (a restart, a fail-over, an idle timeout): the
        // other idle ones are likely gone too, so all go and the read runs once more.
        std::lock_guard lock(readersMutex_);
        idleReaders_.clear();
    }
}

Result<std::optional<AccountId>> PostgresStorage::FindAccountByCustomId(std::string_view customId) {
    auto rows = Read("SELECT id FROM accounts WHERE custom_id = $1", {std::string(customId)});
    if (!rows) return rows.error();
    if (rows->Rows() == 0) return std::optional<AccountId>{};
    return std::optional<AccountId>(static_cast<AccountId>(rows->Int(0, 0)));
}

Result<bool> PostgresStorage::AccountExists(AccountId account) {
    auto rows = Read("SELECT 1 FROM accounts WHERE id = $1", {Sql(account)});
    if (!rows) return rows.error();
    return rows->Rows() > 0;
}

Result<std::optional<SessionRecord>> PostgresStorage::FindSession(const Sha256Digest& ticketHash) {
    // Every authenticated call looks its ticket up, and a stored session never changes (it
    // is only swept once expired, and the caller checks the expiry it holds), so a found one
    // is kept here and saves a round trip to the database on the next call.
    std::string key(reinterpret_cast<const char*>(ticketHash.data()), ticketHash.size());
    {
        std::lock_guard lock(sessionsMutex_);
        if (auto found = sessionCache_.find(key); found != sessionCache_.end()) return std::optional<SessionRecord>(found->second);
    }
    auto rows = Read("SELECT account, expires_at FROM sessions WHERE ticket_hash = $1", {Sql(ticketHash)});
    if (!rows) return rows.error();
    if (rows->Rows() == 0) return std::optional<SessionRecord>{};
    SessionRecord session{static_cast<AccountId>(rows->Int(0, 0)), rows->Int(0, 1)};
    std::lock_guard lock(sessionsMutex_);
    // Bounded the blunt way: when full it starts again, and busy tickets come back at once.
    if (sessionCache_.size() >= kSessionCacheSize) sessionCache_.clear();
    sessionCache_.emplace(std::move(key), session);
    return std::optional<SessionRecord>(session);
}

Result<UserData> PostgresStorage::ReadUserData(AccountId account, bool includePrivate) {
    auto rows = Read("SELECT key, value, public FROM user_data WHERE account = $1 AND (public OR $2)",
                     {Sql(account), Sql(includePrivate)});
    if (!rows) return rows.error();
    UserData data;
    for (int i = 0; i < rows->Rows(); ++i)
        data[rows->Text(i, 0)] = {rows->Bytes(i, 1), rows->Bool(i, 2) ? Permission::Public : Permission::Private};
    return data;
}

Result<std::vector<std::string>> PostgresStorage::DisplayNames(const std::vector<AccountId>& accounts) {
    if (accounts.empty()) return std::vector<std::string>{};
    // One round trip for the page: the ids go in as one array parameter.
    std::string ids = "{";
    for (AccountId account : accounts) ids += Sql(account) + ",";
    ids.back() = '}';
    auto rows = Read("SELECT id, display_name FROM accounts WHERE id = ANY($1::bigint[])", {ids});
    if (!rows) return rows.error();
    std::unordered_map<AccountId, std::string> byId;
    for (int i = 0; i < rows->Rows(); ++i) byId[static_cast<AccountId>(rows->Int(i, 0))] = rows->Text(i, 1);
    std::vector<std::string> names;
    names.reserve(accounts.size());
    for (AccountId account : accounts) {
        auto found = byId.find(account);
        names.push_back(found == byId.end() ? std::string() : found->second);
    }
    return names;
}

Status PostgresStorage::ForEachStatistic(std::string_view name, const std::function<void(const StatisticRecord&)>& visit) {
    // In pages by account, so a rebuild of millions of rows never holds them all at once.
    std::int64_t after = -1;
    for (;;) {
        auto rows = Read("SELECT account, value, sequence FROM statistics WHERE name = $1 AND account > $2 "
                         "ORDER BY account LIMIT $3",
                         {std::string(name), Sql(after), std::to_string(kReadPage)});
        if (!rows) return rows.error();
        for (int i = 0; i < rows->Rows(); ++i)
            visit(StatisticRecord{static_cast<AccountId>(rows->Int(i, 0)), std::string(name), rows->Int(i, 1), rows->Int(i, 2)});
        if (rows->Rows() < kReadPage) return Ok();
        after = rows->Int(rows->Rows() - 1, 0);
    }
}

void PostgresStorage::Login(std::string customId, bool create, Sha256Digest ticketHash, std::int64_t expiresAt,
                            Completion<LoginOutcome> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    LockKey key{1, Fnv1a(customId)};
    Enqueue(key, [this, state, customId = std::move(customId), create, ticketHash, expiresAt](PgDb& db) -> Status {
                 auto found = db.Query("SELECT id FROM accounts WHERE custom_id = $1", {customId});
                 if (!found) return found.error();
                 LoginOutcome outcome;
                 if (found->Rows() > 0) {
                     outcome.account = static_cast<AccountId>(found->Int(0, 0));
                 } else if (!create) {
                     return Error{ErrorKind::NotFound, "no account has this custom id"};
                 } else {
                     for (int attempt = 0;; ++attempt) {
                         AccountId id = RandomU64() & 0x7fffffffffffffffULL;
                         if (id == 0) continue;
                         // Another instance may create the same custom id at the same moment:
                         // the insert then waits for it and yields nothing, and its account wins.
                         auto inserted = db.Query(
                             "INSERT INTO accounts(id, custom_id, created_at) VALUES($1, $2, $3) "
                             "ON CONFLICT DO NOTHING RETURNING id",
                             {Sql(id), customId, Sql(NowSeconds())});
                         if (!inserted) return inserted.error();
                         if (inserted->Rows() == 1) {
                             outcome = {id, true};
                             break;
                         }
                         auto again = db.Query("SELECT id FROM accounts WHERE custom_id = $1", {customId});
                         if (!again) return again.error();
                         if (again->Rows() > 0) {
                             outcome.account = static_cast<AccountId>(again->Int(0, 0));
                             break;
                         }
                         // Otherwise the random id clashed, which is vanishingly rare: draw again.
                         if (attempt > 8) return Error{ErrorKind::Internal, "cannot create account: no free id"};
                     }
                 }
                 auto session = db.Query("INSERT INTO sessions(ticket_hash, account, expires_at) VALUES($1, $2, $3)",
                                         {Sql(ticketHash), Sql(outcome.account), Sql(expiresAt)});
                 if (!session) return session.error();
                 if (outcome.newlyCreated && metrics_ != nullptr) metrics_->CountAccountCreated();
                 state->value = outcome;
                 return Ok();
             },
             finish);
}

void PostgresStorage::SetDisplayName(AccountId account, std::string name, Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    EnqueueForAccount(account, [state, account, name = std::move(name)](PgDb& db) -> Status {
                 auto updated = db.Query("UPDATE accounts SET display_name = $1 WHERE id = $2 RETURNING 1", {name, Sql(account)});
                 if (!updated) return updated.error();
                 if (updated->Rows() == 0) return Error{ErrorKind::NotFound, "no such account"};
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

void PostgresStorage::UpdateUserData(AccountId account, std::vector<UserDataChange> changes, Permission permission,
                                     Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    EnqueueForAccount(account, [this, state, account, changes = std::move(changes), permission](PgDb& db) -> Status {
                 // The account's row lock (taken first, see EnqueueForAccount) keeps two
                 // instances from both passing the count below.
                 bool added = false;
                 for (const UserDataChange& change : changes) {
                     Result<PgResult> written =
                         change.value
                             ? db.Query("INSERT INTO user_data(account, key, value, public) VALUES($1, $2, $3, $4) "
                                        "ON CONFLICT(account, key) DO UPDATE SET value = excluded.value, public = excluded.public",
                                        {Sql(account), change.key, PgBytea(*change.value), Sql(permission == Permission::Public)})
                             : db.Query("DELETE FROM user_data WHERE account = $1 AND key = $2", {Sql(account), change.key});
                     if (!written) return written.error();
                     added = added || change.value.has_value();
                 }
                 if (added) {
                     auto count = db.Query("SELECT COUNT(*) FROM user_data WHERE account = $1", {Sql(account)});
                     if (!count) return count.error();
                     if (count->Int(0, 0) > limits_.maxUserDataKeys)
                         return Error{ErrorKind::Conflict, "an account holds at most " +
                                                               std::to_string(limits_.maxUserDataKeys) + " user data keys"};
                 }
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

void PostgresStorage::UpdateStatistics(AccountId account, std::vector<std::pair<std::string, std::int64_t>> values,
                                       Completion<std::vector<StatisticRecord>> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    EnqueueForAccount(account, [state, account, values = std::move(values)](PgDb& db) -> Status {
                 std::vector<StatisticRecord> records;
                 std::string payload;
                 for (const auto& [name, value] : values) {
                     // The new sequence is drawn in the UPDATE branch, after the row lock: a
                     // later write to the row (from any instance) always gets a larger one, so
                     // an index that keeps the larger sequence keeps the stored value.
                     auto row = db.Query(
                         "INSERT INTO statistics(account, name, value, sequence) "
                         "VALUES($1, $2, $3, nextval('statistics_sequence')) "
                         "ON CONFLICT(account, name) DO UPDATE SET value = excluded.value, sequence = "
                         "CASE WHEN statistics.value = excluded.value THEN statistics.sequence "
                         "ELSE nextval('statistics_sequence') END "
                         "RETURNING value, sequence",
                         {Sql(account), name, Sql(value)});
                     if (!row) return row.error();
                     records.push_back({account, name, row->Int(0, 0), row->Int(0, 1)});
                     payload += FormatRecord(records.back());
                 }
                 // Delivered to every listening instance when (and only if) the batch commits.
                 while (!payload.empty()) {
                     std::size_t cut = payload.size();
                     if (cut > kMaxPayload) cut = payload.rfind('\n', kMaxPayload) + 1;
                     auto sent = db.Query("SELECT pg_notify($1, $2)", {kChannel, payload.substr(0, cut)});
                     if (!sent) return sent.error();
                     payload.erase(0, cut);
                 }
                 state->value = std::move(records);
                 return Ok();
             },
             finish);
}

void PostgresStorage::RecordRewardedView(AccountId account, std::string viewId, std::int64_t createdAt,
                                         Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    EnqueueForAccount(account, [state, account, viewId = std::move(viewId), createdAt](PgDb& db) -> Status {
                 auto inserted = db.Query("INSERT INTO rewarded_views(view_id, account, created_at) VALUES($1, $2, $3)",
                                          {viewId, Sql(account), Sql(createdAt)});
                 if (!inserted) return inserted.error();
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

void PostgresStorage::CompleteRewardedView(AccountId account, std::string viewId, Completion<bool> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    EnqueueForAccount(account, [state, account, viewId = std::move(viewId)](PgDb& db) -> Status {
                 // One statement grants at most once, even with two instances racing on a view.
                 auto granted = db.Query(
                     "UPDATE rewarded_views SET granted = true WHERE view_id = $1 AND account = $2 AND NOT granted RETURNING 1",
                     {viewId, Sql(account)});
                 if (!granted) return granted.error();
                 if (granted->Rows() == 1) {
                     state->value = true;
                     return Ok();
                 }
                 auto exists = db.Query("SELECT 1 FROM rewarded_views WHERE view_id = $1 AND account = $2", {viewId, Sql(account)});
                 if (!exists) return exists.error();
                 if (exists->Rows() == 0) return Error{ErrorKind::NotFound, "no such rewarded view for this account"};
                 state->value = false;
                 return Ok();
             },
             finish);
}

void PostgresStorage::EnqueueForAccount(AccountId account, Apply apply, Finish finish) {
    auto locked = [account, apply = std::move(apply)](PgDb& db) -> Status {
        // FOR NO KEY UPDATE: it does not hold up other transactions' inserts that only
        // reference the account (sessions, statistics), yet orders every write of it.
        auto locked = db.Query("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", {Sql(account)});
        if (!locked) return locked.error();
        if (locked->Rows() == 0) return Error{ErrorKind::NotFound, "no such account"};
        return apply(db);
    };
    Enqueue({0, static_cast<std::uint64_t>(account)}, std::move(locked), std::move(finish));
}

void PostgresStorage::Enqueue(LockKey key, Apply apply, Finish finish) {
    writer_.Enqueue({key, [this, apply = std::move(apply)] { return apply(*writerDb_); }, std::move(finish)});
}

Status PostgresStorage::Begin() {
    PgDb& db = *writerDb_;
    if (!db.Healthy() && !Reconnect(db))
        return Error{ErrorKind::Internal, "no connection to PostgreSQL: " + db.LastError()};
    Status begun = db.Exec("BEGIN");
    // The server may have closed an idle writer connection: one reconnect, then give up.
    if (!begun && !db.Healthy() && Reconnect(db)) begun = db.Exec("BEGIN");
    return begun;
}

// Ending one write's savepoint and starting the next share a round trip, and COMMIT ends the
// last.
void PostgresStorage::OpenSavepoint(bool first) {
    writerDb_->Exec(first ? "SAVEPOINT job" : "RELEASE SAVEPOINT job; SAVEPOINT job");
}

void PostgresStorage::CloseSavepoint(bool failed) {
    if (failed) writerDb_->Exec("ROLLBACK TO SAVEPOINT job");
}

bool PostgresStorage::RolledBackToRetry(const Status& failure, int attempt) {
    // Ordered locking rules out deadlocks among our instances; should another client of the
    // database cause one, the whole batch runs again.
    if (PgSqlState(failure.error()).rfind("40", 0) != 0 || attempt >= 4) return false;
    spdlog::warn("storage batch retried attempt={} error=\"{}\"", attempt, failure.error().message);
    if (metrics_ != nullptr) metrics_->CountBatchRetry();
    writerDb_->Exec("ROLLBACK");
    return true;
}

Status PostgresStorage::Commit() {
    PgDb& db = *writerDb_;
    // COMMIT of a transaction already in error answers "ROLLBACK" without failing, so the
    // state is checked first. With synchronous_commit on, the commit record is flushed to
    // disk once COMMIT has returned.
    if (PQtransactionStatus(db.raw()) != PQTRANS_INTRANS) {
        db.Exec("ROLLBACK");
        return Error{ErrorKind::Internal, "the transaction broke: " + db.LastError()};
    }
    // A lost connection here leaves it unknown whether the commit landed; the client is told
    // it failed. Repeating is harmless for every write but a rewarded view's completion,
    // whose repeat would then say "not granted" (docs/scaling.md).
    return db.Exec("COMMIT");
}

void PostgresStorage::BatchFailed(const std::string& why) { spdlog::error("storage commit failed error=\"{}\"", why); }

void PostgresStorage::Housekeeping() {
    std::int64_t now = NowSeconds();
    if (now - lastSessionSweep_ < kSessionSweepSeconds) return;
    lastSessionSweep_ = now;
    if (!writerDb_->Healthy()) return;
    if (auto swept = writerDb_->Query("DELETE FROM sessions WHERE expires_at <= $1", {Sql(now)}); !swept)
        spdlog::warn("session sweep failed error=\"{}\"", swept.error().message);
}

Status PostgresStorage::FollowStatistics(std::function<void(const std::vector<StatisticRecord>&)> apply) {
    auto listener = PgDb::Connect(uri_);
    if (!listener) return listener.error();
    // LISTEN before the caller's rebuild: a commit after this point arrives as a notice, one
    // before it is in the rebuild, one in between in both (applying twice is harmless).
    if (auto status = (*listener)->Exec("LISTEN vantor_statistics"); !status) return status;
    if (pipe2(followWake_, O_CLOEXEC) != 0) return Error{ErrorKind::Internal, "cannot make the follower's pipe"};
    follow_ = std::move(apply);
    follower_ = std::thread([this, db = std::move(*listener)]() mutable { FollowLoop(std::move(db)); });
    return Ok();
}

Status PostgresStorage::Resync() {
    std::int64_t afterAccount = -1;
    std::string afterName;
    for (;;) {
        auto rows = Read("SELECT account, name, value, sequence FROM statistics WHERE (account, name) > ($1, $2) "
                         "ORDER BY account, name LIMIT $3",
                         {Sql(afterAccount), afterName, std::to_string(kReadPage)});
        if (!rows) return rows.error();
        std::vector<StatisticRecord> records;
        records.reserve(static_cast<std::size_t>(rows->Rows()));
        for (int i = 0; i < rows->Rows(); ++i)
            records.push_back({static_cast<AccountId>(rows->Int(i, 0)), rows->Text(i, 1), rows->Int(i, 2), rows->Int(i, 3)});
        if (!records.empty()) follow_(records);
        if (rows->Rows() < kReadPage) return Ok();
        afterAccount = static_cast<std::int64_t>(records.back().account);
        afterName = records.back().name;
    }
}

void PostgresStorage::FollowLoop(std::unique_ptr<PgDb> db) {
    auto stopRequested = [this](int timeoutMs) {
        pollfd wake{followWake_[0], POLLIN, 0};
        return poll(&wake, 1, timeoutMs) > 0;
    };
    for (;;) {
        if (!db || !db->Healthy()) {
            db.reset();
            if (stopRequested(static_cast<int>(kReconnectPause.count()))) return;
            auto fresh = PgDb::Connect(uri_);
            if (!fresh) continue;
            if (!(*fresh)->Exec("LISTEN vantor_statistics")) continue;
            if (auto synced = Resync(); !synced) {
                spdlog::warn("leaderboard resync failed error=\"{}\"", synced.error().message);
                continue;
            }
            spdlog::info("following the other instances' statistics again");
            db = std::move(*fresh);
        }
        pollfd fds[2] = {{PQsocket(db->raw()), POLLIN, 0}, {followWake_[0], POLLIN, 0}};
        if (poll(fds, 2, 1000) < 0) continue;
        if (fds[1].revents != 0) return;
        if (PQconsumeInput(db->raw()) == 0) {
            spdlog::warn("lost the statistics feed error=\"{}\"", db->LastError());
            db.reset();
            continue;
        }
        std::vector<StatisticRecord> records;
        while (PGnotify* notice = PQnotifies(db->raw())) {
            ParseRecords(notice->extra, records);
            PQfreemem(notice);
        }
        if (records.empty()) continue;
        if (metrics_ != nullptr) metrics_->CountFollowed(records.size());
        follow_(records);
    }
}

}  // namespace vantor::backend
