/*
 * Keeps accounts, sessions, user data, statistics and rewarded views in one SQLite file. Reads run
 * on the calling thread with a connection borrowed from a pool, while writes are queued as jobs
 * that share a single writer connection. A job leaves its result in a shared state, and its finish
 * step gets the final status, updates the caches where needed and passes the outcome on. Begin,
 * OpenSavepoint, CloseSavepoint, Commit and Housekeeping are the transaction steps around those
 * jobs. Sessions and display names are also held in memory, and both caches are filled from rows
 * that are on disk.
 */
#include "backend/SqliteStorage.h"

#include <chrono>
#include <cstdio>

#include "backend/Metrics.h"

namespace vantor::backend {
namespace {

constexpr int kSchemaVersion = 1;
// Used twice: as the interval given to the writer and as the least time between two deletes in
// Housekeeping.
constexpr std::int64_t kSessionSweepSeconds = 60;
// The names of every ranked player up to this many (about 70 bytes each): around-me pages
// show any player, and a database read per name cost more than the rest of the reply.
constexpr std::size_t kCachedDisplayNames = 2'000'000;
// Sessions of the players active lately; about 80 bytes each.
constexpr std::size_t kCachedSessions = 200'000;

// Run at every Open, so each statement must be harmless on a file that already has its tables. IF
// NOT EXISTS leaves an existing table as it is: a column added here does not reach older files.
// The REFERENCES clauses are enforced because SqliteDb::Open turns foreign keys on, so a row for
// an unknown account is refused. The expiry index serves the delete in Housekeeping.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts(
    id INTEGER PRIMARY KEY,
    custom_id TEXT NOT NULL UNIQUE,
    display_name TEXT NOT NULL DEFAULT '',
    created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
    ticket_hash BLOB PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES accounts(id),
    expires_at INTEGER NOT NULL) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS sessions_by_expiry ON sessions(expires_at);
CREATE TABLE IF NOT EXISTS user_data(
    account INTEGER NOT NULL REFERENCES accounts(id),
    key TEXT NOT NULL,
    value TEXT NOT NULL,
    public INTEGER NOT NULL,
    PRIMARY KEY(account, key)) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS statistics(
    account INTEGER NOT NULL REFERENCES accounts(id),
    name TEXT NOT NULL,
    value INTEGER NOT NULL,
    sequence INTEGER NOT NULL,
    PRIMARY KEY(account, name)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS statistics_by_name ON statistics(name);
CREATE TABLE IF NOT EXISTS rewarded_views(
    view_id TEXT PRIMARY KEY,
    account INTEGER NOT NULL REFERENCES accounts(id),
    created_at INTEGER NOT NULL,
    granted INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID;
)sql";

// Wall-clock time, since these values are stored and compared again after a restart.
std::int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// LastError describes the latest call on the connection, so build this error before using db
// again.
Error DbError(SqliteDb& db, std::string_view what) {
    return Error{ErrorKind::Internal, std::string(what) + ": " + db.LastError()};
}

// SQLite integers are signed. Login draws ids of 63 bits and ParseAccountId refuses larger ones,
// so such an id stays positive and survives the round trip.
std::int64_t AsSql(AccountId id) { return static_cast<std::int64_t>(id); }

// Runs a statement that returns no rows.
Status Run(SqliteDb& db, Statement& stmt, std::string_view what) {
    int rc = stmt.Step();
    // A row is accepted as success too; it is simply not read.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return DbError(db, what);
    return Ok();
}

}  // namespace

// Appends exactly 16 upper-case digits padded with zeros, the form ParseAccountId reads back: 255
// becomes 00000000000000FF.
void AppendAccountId(std::string& out, AccountId id) {
    // By hand: leaderboard replies format a dozen ids each, and snprintf was a tenth of their cost.
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char text[16];
    // Takes the lowest four bits first, so the text is filled from its last digit backwards.
    for (int i = 15; i >= 0; --i, id >>= 4) text[i] = kDigits[id & 0xf];
    out.append(text, sizeof text);
}

std::string FormatAccountId(AccountId id) {
    std::string text;
    AppendAccountId(text, id);
    return text;
}

// Accepts one spelling per id: 16 digits, upper case, no prefix. The fixed length also means the
// shifts below fill the 64 bits exactly and lose no digit.
std::optional<AccountId> ParseAccountId(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    AccountId id = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        id = (id << 4) | static_cast<AccountId>(digit);
    }
    // Zero and values above the signed 64-bit maximum are never drawn by Login, so they cannot
    // name an account.
    if (id == 0 || id > 0x7fffffffffffffffULL) return std::nullopt;
    return id;
}

std::string_view PermissionName(Permission permission) {
    return permission == Permission::Public ? "public" : "private";
}

// Borrows a reader connection for one scope and gives it back to the pool at the end. Statements
// prepared through the lease belong to that connection, so neither they nor their columns may be
// used once the lease is gone.
class SqliteStorage::ReadLease {
public:
    ReadLease(SqliteStorage& owner, std::unique_ptr<SqliteDb> db) : owner_(owner), db_(std::move(db)) {}
    ReadLease(ReadLease&&) = default;
    ~ReadLease() {
        // Empty after a move, or when Reader could not open a connection; there is nothing to give
        // back.
        if (!db_) return;
        db_->ResetAll();  // ends the read transaction, so the next use sees the newest commit
        std::lock_guard lock(owner_.readersMutex_);
        owner_.idleReaders_.push_back(std::move(db_));
    }
    SqliteDb* get() const { return db_.get(); }

private:
    SqliteStorage& owner_;
    std::unique_ptr<SqliteDb> db_;
};

// The order matters. The stored version is checked before the schema is applied, so tables of a
// newer file are left alone. The next sequence and the display names are then read directly
// through the writer connection, which is only possible while the writer has not started; from
// Start on, that connection belongs to the queued jobs.
Result<std::unique_ptr<SqliteStorage>> SqliteStorage::Open(const std::filesystem::path& file, StorageLimits limits,
                                                           Metrics* metrics) {
    auto db = SqliteDb::Open(file.string(), true);
    if (!db) return db.error();
    auto version = (*db)->Prepare("PRAGMA user_version");
    if (!version || (*version)->Step() != SQLITE_ROW) return DbError(**db, "cannot read the schema version");
    std::int64_t found = (*version)->Int(0);
    (*version)->Reset();
    // A new file reports version 0 and passes; it gets its number below, after the tables exist.
    if (found > kSchemaVersion)
        return Error{ErrorKind::Internal, file.string() + " was written by a newer vantor-backend (schema " +
                                              std::to_string(found) + ")"};
    if (auto status = (*db)->Exec(kSchema); !status) return status.error();
    if (auto status = (*db)->Exec("PRAGMA user_version = 1"); !status) return status.error();

    std::unique_ptr<SqliteStorage> storage(new SqliteStorage(file, limits, metrics, std::move(*db)));
    // Numbering goes on after the highest stored sequence: with 41 on disk the next is 42, and an
    // empty table starts at 1 because COALESCE turns its NULL into 0.
    auto maxSeq = storage->writerDb_->Prepare("SELECT COALESCE(MAX(sequence), 0) FROM statistics");
    if (!maxSeq || (*maxSeq)->Step() != SQLITE_ROW) return DbError(*storage->writerDb_, "cannot read statistics");
    storage->nextSequence_ = (*maxSeq)->Int(0) + 1;
    (*maxSeq)->Reset();
    if (auto status = storage->LoadRankedDisplayNames(); !status) return status.error();
    storage->writer_.Start();
    return storage;
}

SqliteStorage::SqliteStorage(std::filesystem::path file, StorageLimits limits, Metrics* metrics,
                             std::unique_ptr<SqliteDb> writer)
    : file_(std::move(file)), limits_(limits), metrics_(metrics), writerDb_(std::move(writer)),
      writer_(*this, metrics, std::chrono::seconds(kSessionSweepSeconds)), names_(kCachedDisplayNames), sessions_(kCachedSessions) {}

// The queued writes use the caches and the connection, so they finish before those go.
SqliteStorage::~SqliteStorage() { writer_.Stop(); }

// Reuses the connection given back last, or opens another when none is idle, so overlapping reads
// never share one. The pool thus grows to the number of reads that ran at once. A failed open
// yields an empty lease, which VANTOR_READER turns into an error.
SqliteStorage::ReadLease SqliteStorage::Reader() {
    {
        std::lock_guard lock(readersMutex_);
        if (!idleReaders_.empty()) {
            auto db = std::move(idleReaders_.back());
            idleReaders_.pop_back();
            return ReadLease(*this, std::move(db));
        }
    }
    // Opened outside the lock, so a slow open does not hold up other readers. It does not create
    // the file, which Open has already done.
    auto db = SqliteDb::Open(file_.string(), false);
    if (!db) return ReadLease(*this, nullptr);
    return ReadLease(*this, std::move(*db));
}

// Declares the lease in the caller's own scope, so it lives until that function returns, and makes
// the function return an Error if there is no connection. It expands to two statements and
// therefore cannot be the body of an unbraced if.
#define VANTOR_READER(name)                                                                  \
    ReadLease name = Reader();                                                               \
    if (name.get() == nullptr) return Error{ErrorKind::Internal, "cannot open a database reader"}

Result<std::optional<AccountId>> SqliteStorage::FindAccountByCustomId(std::string_view customId) {
    VANTOR_READER(lease);
    auto stmt = lease.get()->Prepare("SELECT id FROM accounts WHERE custom_id = ?");
    if (!stmt) return stmt.error();
    (*stmt)->Bind(1, customId);
    int rc = (*stmt)->Step();
    // No such account is a normal answer, an empty optional, and differs from a failed read.
    if (rc == SQLITE_DONE) return std::optional<AccountId>{};
    if (rc != SQLITE_ROW) return DbError(*lease.get(), "cannot read accounts");
    return std::optional<AccountId>(static_cast<AccountId>((*stmt)->Int(0)));
}

Result<bool> SqliteStorage::AccountExists(AccountId account) {
    VANTOR_READER(lease);
    auto stmt = lease.get()->Prepare("SELECT 1 FROM accounts WHERE id = ?");
    if (!stmt) return stmt.error();
    (*stmt)->Bind(1, AsSql(account));
    int rc = (*stmt)->Step();
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return DbError(*lease.get(), "cannot read accounts");
    return rc == SQLITE_ROW;
}

// Looks in memory first and in the database after. The expiry is returned but not checked here, so
// an expired session can still be found and the caller has to compare the time. An unknown ticket
// is not remembered, so the next call with it reads the database again.
Result<std::optional<SessionRecord>> SqliteStorage::FindSession(const Sha256Digest& ticketHash) {
    if (auto held = sessions_.Find(ticketHash)) return std::optional<SessionRecord>(*held);
    VANTOR_READER(lease);
    auto stmt = lease.get()->Prepare("SELECT account, expires_at FROM sessions WHERE ticket_hash = ?");
    if (!stmt) return stmt.error();
    (*stmt)->BindBlob(1, ticketHash.data(), ticketHash.size());
    int rc = (*stmt)->Step();
    if (rc == SQLITE_DONE) return std::optional<SessionRecord>{};
    if (rc != SQLITE_ROW) return DbError(*lease.get(), "cannot read sessions");
    SessionRecord session{static_cast<AccountId>((*stmt)->Int(0)), (*stmt)->Int(1)};
    // The row came from a committed read, which meets the cache's rule of holding only sessions on
    // disk.
    sessions_.Add(ticketHash, session);
    return std::optional<SessionRecord>(session);
}

Result<UserData> SqliteStorage::ReadUserData(AccountId account, bool includePrivate) {
    VANTOR_READER(lease);
    // The second value is a lower bound on the flag: 0 lets private (0) and public (1) entries
    // through, 1 only the public ones.
    auto stmt = lease.get()->Prepare("SELECT key, value, public FROM user_data WHERE account = ? AND public >= ?");
    if (!stmt) return stmt.error();
    (*stmt)->Bind(1, AsSql(account)).Bind(2, std::int64_t{includePrivate ? 0 : 1});
    UserData data;
    int rc;
    while ((rc = (*stmt)->Step()) == SQLITE_ROW)
        data[(*stmt)->Text(0)] = {(*stmt)->Text(1), (*stmt)->Int(2) != 0 ? Permission::Public : Permission::Private};
    if (rc != SQLITE_DONE) return DbError(*lease.get(), "cannot read user data");
    return data;
}

// The result runs parallel to accounts: names[i] belongs to accounts[i], and duplicates are kept.
// FindMany reports the positions it could not fill, and only those are read from the database, all
// with one lease and one statement.
Result<std::vector<std::string>> SqliteStorage::DisplayNames(const std::vector<AccountId>& accounts) {
    std::vector<std::string> names(accounts.size());
    const std::vector<std::size_t> missing = names_.FindMany(accounts, names);
    if (missing.empty()) return names;
    // Before the read transaction begins: a rename committed after this point voids the offer.
    std::uint64_t generation = names_.Generation();
    VANTOR_READER(lease);
    auto stmt = lease.get()->Prepare("SELECT display_name FROM accounts WHERE id = ?");
    if (!stmt) return stmt.error();
    for (std::size_t i : missing) {
        (*stmt)->Reset().Bind(1, AsSql(accounts[i]));
        int rc = (*stmt)->Step();
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return DbError(*lease.get(), "cannot read display names");
        // An id without an account keeps its empty name and is not offered to the cache.
        if (rc == SQLITE_ROW) {
            names[i] = (*stmt)->Text(0);
            // Offered with the generation taken before the read, so a name that a rename has
            // overtaken is not cached.
            names_.Offer(accounts[i], names[i], generation);
        }
    }
    return names;
}

Status SqliteStorage::LoadRankedDisplayNames() {
    // Only players on some leaderboard: nobody else's name is ever shown.
    auto stmt = writerDb_->Prepare(
        "SELECT id, display_name FROM accounts WHERE EXISTS (SELECT 1 FROM statistics WHERE account = accounts.id)");
    if (!stmt) return stmt.error();
    // Open runs this before the writer starts, so no queued rename can come between this and the
    // reads.
    std::uint64_t generation = names_.Generation();
    int rc = SQLITE_ROW;
    // The count is tested before Step, so reaching the limit leaves rc at SQLITE_ROW. That is why
    // the check after the loop takes both SQLITE_ROW and SQLITE_DONE as success.
    for (std::size_t loaded = 0; loaded < kCachedDisplayNames && (rc = (*stmt)->Step()) == SQLITE_ROW; ++loaded)
        names_.Offer(static_cast<AccountId>((*stmt)->Int(0)), (*stmt)->Text(1), generation);
    (*stmt)->Reset();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return DbError(*writerDb_, "cannot read display names");
    return Ok();
}

// Calls visit for each row while the statement is still open, in no promised order. The lease is
// held throughout, so a slow visitor keeps the read transaction open. If a later step fails, visit
// has already seen the earlier rows, and the caller must treat them as incomplete.
Status SqliteStorage::ForEachStatistic(std::string_view name, const std::function<void(const StatisticRecord&)>& visit) {
    VANTOR_READER(lease);
    auto stmt = lease.get()->Prepare("SELECT account, value, sequence FROM statistics WHERE name = ?");
    if (!stmt) return stmt.error();
    (*stmt)->Bind(1, name);
    int rc;
    while ((rc = (*stmt)->Step()) == SQLITE_ROW)
        visit(StatisticRecord{static_cast<AccountId>((*stmt)->Int(0)), std::string(name), (*stmt)->Int(1), (*stmt)->Int(2)});
    if (rc != SQLITE_DONE) return DbError(*lease.get(), "cannot read statistics");
    return Ok();
}

// Finds or creates the account and stores its session in a single job, so neither is kept without
// the other. The job fills the shared state, and finish runs with the final status. The lookup is
// part of the job, so a second queued login with the same custom id finds the account made by the
// first instead of inserting it again.
void SqliteStorage::Login(std::string customId, bool create, Sha256Digest ticketHash, std::int64_t expiresAt,
                          Completion<LoginOutcome> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    // Held in memory once on disk, before the client can present the ticket.
    auto finish = [this, state, ticketHash, expiresAt, inner = outcome.second](const Status& status) {
        // A failed write must not leave a session in memory that the database does not have.
        if (status && state->value) sessions_.Add(ticketHash, SessionRecord{state->value->account, expiresAt});
        inner(status);
    };
    Enqueue([this, state, customId = std::move(customId), create, ticketHash, expiresAt](SqliteDb& db) -> Status {
                 auto find = db.Prepare("SELECT id FROM accounts WHERE custom_id = ?");
                 if (!find) return find.error();
                 (*find)->Bind(1, customId);
                 int rc = (*find)->Step();
                 if (rc != SQLITE_ROW && rc != SQLITE_DONE) return DbError(db, "cannot read accounts");
                 LoginOutcome outcome;
                 if (rc == SQLITE_ROW) {
                     outcome.account = static_cast<AccountId>((*find)->Int(0));
                 } else if (!create) {
                     // Returned before anything is written, so a login that may not create an
                     // account leaves no trace.
                     return Error{ErrorKind::NotFound, "no account has this custom id"};
                 } else {
                     auto insert = db.Prepare("INSERT INTO accounts(id, custom_id, created_at) VALUES(?, ?, ?)");
                     if (!insert) return insert.error();
                     // A clash of random ids is vanishingly rare; draw again if it happens.
                     for (int attempt = 0;; ++attempt) {
                         // Clearing the top bit keeps the id positive in SQLite. Zero is drawn
                         // again because ParseAccountId refuses it.
                         AccountId id = RandomU64() & 0x7fffffffffffffffULL;
                         if (id == 0) continue;
                         (*insert)->Reset().Bind(1, AsSql(id)).Bind(2, customId).Bind(3, NowSeconds());
                         rc = (*insert)->Step();
                         if (rc == SQLITE_DONE) {
                             outcome = {id, true};
                             break;
                         }
                         // Only a clash of the id itself is worth another draw; a clash on
                         // custom_id has a different code and ends the job at once. Telling them
                         // apart needs the extended result codes that SqliteDb::Open turns on.
                         // Attempts count from 0, so the tenth failing draw gives up.
                         if (rc != SQLITE_CONSTRAINT_PRIMARYKEY || attempt > 8) return DbError(db, "cannot create account");
                     }
                 }
                 // Comes after the account insert, because the session row refers to the account.
                 // An error here fails the job, and rolling back its savepoint also removes a
                 // newly created account.
                 auto session = db.Prepare("INSERT INTO sessions(ticket_hash, account, expires_at) VALUES(?, ?, ?)");
                 if (!session) return session.error();
                 (*session)->BindBlob(1, ticketHash.data(), ticketHash.size()).Bind(2, AsSql(outcome.account)).Bind(3, expiresAt);
                 if (auto status = Run(db, **session, "cannot store session"); !status) return status;
                 if (outcome.newlyCreated && metrics_ != nullptr) metrics_->CountAccountCreated();
                 // Set last, so a job that fails on the way leaves no value behind.
                 state->value = outcome;
                 return Ok();
             },
             finish);
}

void SqliteStorage::SetDisplayName(AccountId account, std::string name, Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    // Once on disk, and before the caller hears of it, the held name changes too.
    auto finish = [this, account, name, inner = outcome.second](const Status& status) {
        if (status) names_.Set(account, name);
        inner(status);
    };
    // The finish step has already copied name, so it can be moved into the job here; building the
    // two in the other order would cache an empty name.
    Enqueue([state, account, name = std::move(name)](SqliteDb& db) -> Status {
                 auto stmt = db.Prepare("UPDATE accounts SET display_name = ? WHERE id = ?");
                 if (!stmt) return stmt.error();
                 (*stmt)->Bind(1, name).Bind(2, AsSql(account));
                 if (auto status = Run(db, **stmt, "cannot set display name"); !status) return status;
                 // An UPDATE that matches no row still succeeds, so the change count tells whether
                 // the account exists. Setting the same name again counts as one change.
                 if (db.Changes() == 0) return Error{ErrorKind::NotFound, "no such account"};
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

// Applies the whole list or none of it: any error makes the job fail and its savepoint is rolled
// back. A change with a value is inserted or overwritten with the given permission, and one
// without a value deletes the key.
void SqliteStorage::UpdateUserData(AccountId account, std::vector<UserDataChange> changes, Permission permission,
                                   Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    Enqueue([this, state, account, changes = std::move(changes), permission](SqliteDb& db) -> Status {
                 auto upsert = db.Prepare(
                     "INSERT INTO user_data(account, key, value, public) VALUES(?, ?, ?, ?) "
                     "ON CONFLICT(account, key) DO UPDATE SET value = excluded.value, public = excluded.public");
                 auto remove = db.Prepare("DELETE FROM user_data WHERE account = ? AND key = ?");
                 if (!upsert) return upsert.error();
                 if (!remove) return remove.error();
                 bool added = false;
                 // Applied in list order, so the last change to a repeated key wins.
                 for (const UserDataChange& change : changes) {
                     // Both statements take the account and the key as their first two parameters,
                     // so one pair of binds serves either.
                     Statement& stmt = change.value ? **upsert : **remove;
                     stmt.Reset().Bind(1, AsSql(account)).Bind(2, change.key);
                     if (change.value) {
                         stmt.Bind(3, *change.value).Bind(4, std::int64_t{permission == Permission::Public ? 1 : 0});
                         added = true;
                     }
                     if (auto status = Run(db, stmt, "cannot write user data"); !status) return status;
                 }
                 // Deletes alone cannot exceed the limit. The count is taken after all changes, so
                 // at a limit of 10 with 10 keys held, adding one and removing another in the same
                 // call passes. An account over the limit gets Conflict and the changes are
                 // undone.
                 if (added) {
                     auto count = db.Prepare("SELECT COUNT(*) FROM user_data WHERE account = ?");
                     if (!count) return count.error();
                     (*count)->Bind(1, AsSql(account));
                     if ((*count)->Step() != SQLITE_ROW) return DbError(db, "cannot count user data");
                     if ((*count)->Int(0) > limits_.maxUserDataKeys)
                         return Error{ErrorKind::Conflict, "an account holds at most " +
                                                               std::to_string(limits_.maxUserDataKeys) + " user data keys"};
                 }
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

// Stores each value as given, even if lower than the old one, and returns one record per entry in
// the same order. Each real change takes a new sequence number, so a higher number means a later
// write.
void SqliteStorage::UpdateStatistics(AccountId account, std::vector<std::pair<std::string, std::int64_t>> values,
                                     Completion<std::vector<StatisticRecord>> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    Enqueue([this, state, account, values = std::move(values)](SqliteDb& db) -> Status {
                 auto find = db.Prepare("SELECT value, sequence FROM statistics WHERE account = ? AND name = ?");
                 auto upsert = db.Prepare(
                     "INSERT INTO statistics(account, name, value, sequence) VALUES(?, ?, ?, ?) "
                     "ON CONFLICT(account, name) DO UPDATE SET value = excluded.value, sequence = excluded.sequence");
                 if (!find) return find.error();
                 if (!upsert) return upsert.error();
                 std::vector<StatisticRecord> records;
                 for (const auto& [name, value] : values) {
                     (*find)->Reset().Bind(1, AsSql(account)).Bind(2, name);
                     int rc = (*find)->Step();
                     if (rc != SQLITE_ROW && rc != SQLITE_DONE) return DbError(db, "cannot read statistics");
                     // An unchanged value keeps its sequence: with 50 stored under sequence 7,
                     // sending 50 again returns 7 and writes nothing, while 60 takes a new number.
                     if (rc == SQLITE_ROW && (*find)->Int(0) == value) {
                         records.push_back({account, name, value, (*find)->Int(1)});
                         continue;
                     }
                     // The counter is not wound back if the job fails, so numbers may have gaps
                     // but are not handed out twice.
                     std::int64_t sequence = nextSequence_++;
                     (*upsert)->Reset().Bind(1, AsSql(account)).Bind(2, name).Bind(3, value).Bind(4, sequence);
                     if (auto status = Run(db, **upsert, "cannot write statistics"); !status) return status;
                     records.push_back({account, name, value, sequence});
                 }
                 state->value = std::move(records);
                 return Ok();
             },
             finish);
}

void SqliteStorage::RecordRewardedView(AccountId account, std::string viewId, std::int64_t createdAt,
                                       Completion<Done> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    Enqueue([state, account, viewId = std::move(viewId), createdAt](SqliteDb& db) -> Status {
                 // The view id is the primary key, so recording the same id again fails and leaves
                 // the first row as it was. The granted flag starts at 0 through its default.
                 auto stmt = db.Prepare("INSERT INTO rewarded_views(view_id, account, created_at) VALUES(?, ?, ?)");
                 if (!stmt) return stmt.error();
                 (*stmt)->Bind(1, viewId).Bind(2, AsSql(account)).Bind(3, createdAt);
                 if (auto status = Run(db, **stmt, "cannot record advert view"); !status) return status;
                 state->value = Done{};
                 return Ok();
             },
             finish);
}

// Yields true for the one call that grants the view and false for later ones. The check and the
// update share a job on the single writer connection, so two completions of one view cannot both
// get true.
void SqliteStorage::CompleteRewardedView(AccountId account, std::string viewId, Completion<bool> done) {
    auto outcome = Outcome(std::move(done));
    auto state = outcome.first;
    auto finish = outcome.second;
    Enqueue([state, account, viewId = std::move(viewId)](SqliteDb& db) -> Status {
                 auto find = db.Prepare("SELECT account, granted FROM rewarded_views WHERE view_id = ?");
                 if (!find) return find.error();
                 (*find)->Bind(1, viewId);
                 int rc = (*find)->Step();
                 if (rc != SQLITE_ROW && rc != SQLITE_DONE) return DbError(db, "cannot read advert views");
                 // The missing row is tested first, because columns may be read only when there is
                 // a row. Another account's view gets the same error as an unknown one.
                 if (rc == SQLITE_DONE || static_cast<AccountId>((*find)->Int(0)) != account)
                     return Error{ErrorKind::NotFound, "no such rewarded view for this account"};
                 if ((*find)->Int(1) != 0) {
                     state->value = false;
                     return Ok();
                 }
                 auto grant = db.Prepare("UPDATE rewarded_views SET granted = 1 WHERE view_id = ?");
                 if (!grant) return grant.error();
                 (*grant)->Bind(1, viewId);
                 if (auto status = Run(db, **grant, "cannot grant advert view"); !status) return status;
                 state->value = true;
                 return Ok();
             },
             finish);
}

// Ties the job to the writer connection. The lambda runs later and uses this object, which is why
// the destructor stops the writer before the members go.
void SqliteStorage::Enqueue(std::function<Status(SqliteDb&)> apply, std::function<void(const Status&)> finish) {
    writer_.Enqueue({{}, [this, apply = std::move(apply)] { return apply(*writerDb_); }, std::move(finish)});
}

Status SqliteStorage::Begin() {
    // IMMEDIATE takes the write lock now, so waiting for it happens here rather than at a job's
    // first write.
    Status begun = writerDb_->Exec("BEGIN IMMEDIATE");
    if (!begun) {
        // Clears whatever the failed start left behind, so the next Begin does not meet an open
        // transaction. The status returned is that of BEGIN, not of this cleanup.
        writerDb_->ResetAll();
        writerDb_->Exec("ROLLBACK");
    }
    return begun;
}

// Gives a job its own savepoint inside the shared transaction, so it can fail without undoing the
// jobs before it.
void SqliteStorage::OpenSavepoint(bool) { writerDb_->Exec("SAVEPOINT job"); }

void SqliteStorage::CloseSavepoint(bool failed) {
    // ROLLBACK TO undoes the changes but leaves the savepoint in place, so RELEASE has to follow
    // in both cases.
    if (failed) writerDb_->Exec("ROLLBACK TO job");
    writerDb_->Exec("RELEASE job");
}

Status SqliteStorage::Commit() {
    // Jobs leave lookups standing on a row, as the account search in Login does. Reset before
    // COMMIT, they do not keep a read transaction open after it.
    writerDb_->ResetAll();
    // COMMIT returns once the log is fsynced.
    Status committed = writerDb_->Exec("COMMIT");
    // A failed COMMIT can leave the transaction open, and the next BEGIN would then be refused.
    if (!committed) writerDb_->Exec("ROLLBACK");
    return committed;
}

// Deletes expired sessions through the writer connection, at most once per interval: after a sweep
// at 1000, a call at 1059 returns at once and one at 1060 sweeps. Copies in the session cache
// stay, which is harmless only as long as callers check the expiry.
void SqliteStorage::Housekeeping() {
    std::int64_t now = NowSeconds();
    if (now - lastSessionSweep_ < kSessionSweepSeconds) return;
    // Set before the delete, so a failed sweep waits for the next interval instead of being
    // retried at every call.
    lastSessionSweep_ = now;
    auto stmt = writerDb_->Prepare("DELETE FROM sessions WHERE expires_at <= ?");
    if (!stmt) return;
    (*stmt)->Bind(1, now);
    (*stmt)->Step();
    (*stmt)->Reset();
}

}  // namespace vantor::backend
