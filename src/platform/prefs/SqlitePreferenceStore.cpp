#include "platform/prefs/SqlitePreferenceStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include <spdlog/spdlog.h>

namespace vantor {
namespace fs = std::filesystem;

namespace {

// Type tags in the `type` column. The on-disk numbers must never change.
constexpr int kIntType = 1;
constexpr int kFloatType = 2;
constexpr int kStringType = 3;

constexpr const char* kMemoryTarget = ":memory:";

// WITHOUT ROWID: the key is the only lookup path, so keep rows in the key's b-tree.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

bool IsDamage(int rc) noexcept {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool IsBusy(int rc) noexcept {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

std::string Describe(sqlite3* db, int rc) {
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return std::string(message) + " (code " + std::to_string(rc) + ")";
}

// Binds by pointer: every statement is reset and unbound before the caller's view can die.
int BindText(sqlite3_stmt* stmt, int index, std::string_view text) noexcept {
    // An empty view may have a null data pointer, which SQLite would store as NULL.
    const char* data = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, data, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* stmt) noexcept : stmt_(stmt) {}
    ~ResetOnExit() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* stmt_;
};

// Looks up one key; `read` sees the row only if the key exists.
template <typename Read>
int Lookup(sqlite3_stmt* stmt, std::string_view key, Read&& read) {
    ResetOnExit reset(stmt);
    if (const int rc = BindText(stmt, 1, key); rc != SQLITE_OK) return rc;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        read(stmt);
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

template <typename Bind>
int Execute(sqlite3_stmt* stmt, Bind&& bind) {
    ResetOnExit reset(stmt);
    if (const int rc = bind(stmt); rc != SQLITE_OK) return rc;
    const int rc = sqlite3_step(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int NoBindings(sqlite3_stmt*) noexcept {
    return SQLITE_OK;
}

// First column of the first row as text; pragmas report through result rows.
int QueryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StatementPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        out = text != nullptr ? text : "";
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Prepare(sqlite3* db, const char* sql, StatementPtr& out) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    return rc;
}

std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// quick_check reports one problem per line; the log line should stay one line.
std::string OneLine(std::string text) {
    constexpr size_t kMaxLength = 200;
    if (text.size() > kMaxLength) text = text.substr(0, kMaxLength) + "...";
    for (char& c : text) {
        if (c == '\n') c = ' ';
    }
    return text;
}

fs::path WithSuffix(fs::path path, std::string_view suffix) {
    path += suffix;
    return path;
}

constexpr std::string_view kSidecars[] = {"-wal", "-shm", "-journal"};

// Renames the file and its SQLite sidecars to "<file>.corrupt-<stamp>[-n]" as a set, so the
// copy can still be opened for inspection. Returns the new name of the main file.
std::optional<fs::path> SetAside(const fs::path& file) {
    std::error_code ec;
    const std::string base = ".corrupt-" + UtcStamp();
    fs::path target = WithSuffix(file, base);
    for (int n = 2; fs::exists(target, ec) || fs::exists(WithSuffix(target, "-wal"), ec); ++n) {
        target = WithSuffix(file, base + "-" + std::to_string(n));
    }
    if (fs::exists(file, ec)) {
        fs::rename(file, target, ec);
        if (ec) return std::nullopt;
    }
    for (std::string_view sidecar : kSidecars) {
        const fs::path from = WithSuffix(file, sidecar);
        if (!fs::exists(from, ec)) continue;
        fs::rename(from, WithSuffix(target, sidecar), ec);
        if (!ec) continue;
        // A stale WAL left in place would be replayed into the fresh database.
        fs::remove(from, ec);
        if (ec) return std::nullopt;
    }
    return target;
}

// POSIX only, which covers the desktop and Android builds.
bool SyncToDisk(const fs::path& path, bool isFolder) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | (isFolder ? O_DIRECTORY : 0));
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

struct SqlitePreferenceStore::Statements {
    StatementPtr select;
    StatementPtr store;
    StatementPtr exists;
    StatementPtr remove;
    StatementPtr removeAll;
};

SqlitePreferenceStore::SqlitePreferenceStore(fs::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout), wait_(busyTimeout) {}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    Disconnect();
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const fs::path& file,
                                                                    std::chrono::milliseconds busyTimeout) {
    std::unique_ptr<SqlitePreferenceStore> store(new SqlitePreferenceStore(file, busyTimeout));
    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);  // Connect says why if not
    // A file that is there holds the player's progress: it may fail to open, but it must
    // never be silently swapped for an empty store.
    const bool existed = fs::is_regular_file(file, ec);
    std::string why;
    switch (store->Connect(file.string(), why)) {
        case ConnectResult::Ok:
            store->persistent_ = true;
            break;
        case ConnectResult::Damaged:
            store->ReplaceDamagedFile(why);
            break;
        case ConnectResult::Unavailable:
            if (existed)
                store->RefuseExistingFile(why);
            else
                store->FallBackToMemory(why);
            break;
    }
    return store;
}

SqlitePreferenceStore::ConnectResult SqlitePreferenceStore::Connect(const std::string& target,
                                                                    std::string& why) {
    const auto fail = [&](int rc) {
        why = Describe(db_, rc);
        const bool damaged = IsDamage(rc);
        Disconnect(damaged ? CloseMode::LeaveFilesAsTheyAre : CloseMode::Normal);
        return damaged ? ConnectResult::Damaged : ConnectResult::Unavailable;
    };
    // Single-threaded use, so SQLite's own mutexes are dead weight.
    int rc = sqlite3_open_v2(target.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));

    // Checks come before anything that writes (the WAL switch rewrites the header), so a
    // file that gets set aside keeps the bytes it had.
    std::string check;
    if (rc = QueryText(db_, "PRAGMA quick_check", check); rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        why = "integrity check: " + OneLine(check);
        Disconnect(CloseMode::LeaveFilesAsTheyAre);
        return ConnectResult::Damaged;
    }
    std::string hasTable;
    if (rc = QueryText(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", hasTable);
        rc != SQLITE_OK) {
        return fail(rc);
    }
    if (!hasTable.empty()) {
        StatementPtr probe;
        if (rc = Prepare(db_, "SELECT key, type, value FROM prefs", probe); rc != SQLITE_OK) {
            // A valid database whose prefs table has other columns: not ours to use.
            why = "unexpected table layout: " + Describe(db_, rc);
            probe.reset();
            Disconnect(CloseMode::LeaveFilesAsTheyAre);
            return ConnectResult::Damaged;
        }
    }

    std::string journalMode;
    if (rc = QueryText(db_, "PRAGMA journal_mode=WAL", journalMode); rc != SQLITE_OK) return fail(rc);
    if (journalMode != "wal" && target != kMemoryTarget) {
        spdlog::warn("Preferences file {} runs in '{}' journal mode, WAL is unavailable here", target,
                     journalMode);
    }
    if (rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr); rc != SQLITE_OK) {
        return fail(rc);
    }
    if (rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr); rc != SQLITE_OK) return fail(rc);

    stmts_ = std::make_unique<Statements>();
    const std::pair<const char*, StatementPtr*> statements[] = {
        {"SELECT type, value FROM prefs WHERE key = ?1", &stmts_->select},
        {"INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", &stmts_->store},
        {"SELECT 1 FROM prefs WHERE key = ?1", &stmts_->exists},
        {"DELETE FROM prefs WHERE key = ?1", &stmts_->remove},
        {"DELETE FROM prefs", &stmts_->removeAll},
    };
    for (const auto& [sql, slot] : statements) {
        if (rc = Prepare(db_, sql, *slot); rc != SQLITE_OK) return fail(rc);
    }
    return ConnectResult::Ok;
}

void SqlitePreferenceStore::Disconnect(CloseMode mode) {
    stmts_.reset();
    if (db_ == nullptr) return;
    if (mode == CloseMode::LeaveFilesAsTheyAre) {
        // Closing normally checkpoints and deletes the WAL, which would rewrite or drop
        // the evidence of a damaged file before it is set aside.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePreferenceStore::ReplaceDamagedFile(std::string_view why) {
    Disconnect(CloseMode::LeaveFilesAsTheyAre);
    const std::optional<fs::path> aside = SetAside(file_);
    if (!aside) {
        FallBackToMemory(std::string("damaged (") + std::string(why) + ") and could not be moved aside");
        return;
    }
    setAside_.push_back(*aside);
    spdlog::error("Preferences file {} is damaged ({}); moved it to {} and starting with empty preferences",
                  file_.string(), why, aside->string());
    std::string reopenWhy;
    if (Connect(file_.string(), reopenWhy) == ConnectResult::Ok) {
        persistent_ = true;
        folderSynced_ = false;
        return;
    }
    FallBackToMemory(reopenWhy);
}

void SqlitePreferenceStore::RefuseExistingFile(std::string_view why) {
    Disconnect();
    persistent_ = false;
    state_ = StorageState::Unavailable;
    spdlog::error(
        "Preferences file {} exists but cannot be opened ({}); refusing to start over with empty progress. "
        "Is another copy of the game holding it?",
        file_.string(), why);
}

void SqlitePreferenceStore::FallBackToMemory(std::string_view why) {
    Disconnect();
    persistent_ = false;
    state_ = StorageState::MemoryOnly;
    spdlog::error(
        "Cannot use preferences file {} ({}); keeping preferences in memory, progress will not be saved",
        file_.string(), why);
    std::string memoryWhy;
    if (Connect(kMemoryTarget, memoryWhy) != ConnectResult::Ok) {
        spdlog::critical("In-memory preferences failed too ({}); every preference read returns its default",
                         memoryWhy);
    }
}

template <typename Op>
int SqlitePreferenceStore::Run(std::string_view verb, std::string_view key, Op&& op) {
    if (!stmts_) return SQLITE_MISUSE;
    // The busy handler waits out most locks; some (a WAL snapshot gone stale, recovery by
    // another process) come back at once, so retry those until the same wait is spent.
    const auto giveUpAt = std::chrono::steady_clock::now() + wait_;
    int rc = op(*stmts_);
    while (IsBusy(rc) && std::chrono::steady_clock::now() < giveUpAt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        rc = op(*stmts_);
    }
    if (rc == SQLITE_OK) return rc;
    std::string why = Describe(db_, rc);
    if (IsDamage(rc) && persistent_) {
        ReplaceDamagedFile(why);
        if (!stmts_) return rc;
        rc = op(*stmts_);
        if (rc == SQLITE_OK) return rc;
        why = Describe(db_, rc);
    }
    // While changes are pending the player has been told; a line per retry says nothing new.
    if (state_ != StorageState::Pending)
        spdlog::warn("Preferences: {} of key '{}' in {} failed: {}", verb, key, file_.string(), why);
    return rc;
}

namespace {

// A pending value of the asked type, the default for a pending delete or another type.
template <typename T>
T FromPending(const PendingChanges::Lookup& found, T defaultValue) {
    if (found.value != nullptr)
        if (const T* v = std::get_if<T>(found.value)) return *v;
    return defaultValue;
}

}  // namespace

int SqlitePreferenceStore::GetInt(std::string_view key, int defaultValue) {
    if (auto found = pending_.Find(key); found.known) return FromPending(found, defaultValue);
    int result = defaultValue;
    Run("read", key, [&](Statements& s) {
        return Lookup(s.select.get(), key, [&](sqlite3_stmt* row) {
            if (sqlite3_column_int(row, 0) != kIntType || sqlite3_column_type(row, 1) != SQLITE_INTEGER) {
                return;
            }
            // Stored as 64-bit; a value out of range can only come from an edited file.
            const sqlite3_int64 value = sqlite3_column_int64(row, 1);
            if (value >= INT_MIN && value <= INT_MAX) result = static_cast<int>(value);
        });
    });
    return result;
}

float SqlitePreferenceStore::GetFloat(std::string_view key, float defaultValue) {
    if (auto found = pending_.Find(key); found.known) return FromPending(found, defaultValue);
    float result = defaultValue;
    Run("read", key, [&](Statements& s) {
        return Lookup(s.select.get(), key, [&](sqlite3_stmt* row) {
            if (sqlite3_column_int(row, 0) != kFloatType) return;
            switch (sqlite3_column_type(row, 1)) {
                case SQLITE_FLOAT:
                case SQLITE_INTEGER:
                    // Written from a float, so the double narrows back exactly.
                    result = static_cast<float>(sqlite3_column_double(row, 1));
                    break;
                case SQLITE_NULL:  // SQLite stores NaN as NULL.
                    result = std::numeric_limits<float>::quiet_NaN();
                    break;
                default:
                    break;
            }
        });
    });
    return result;
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) {
    if (auto found = pending_.Find(key); found.known) return FromPending(found, std::string(defaultValue));
    std::string result(defaultValue);
    Run("read", key, [&](Statements& s) {
        return Lookup(s.select.get(), key, [&](sqlite3_stmt* row) {
            if (sqlite3_column_int(row, 0) != kStringType || sqlite3_column_type(row, 1) != SQLITE_TEXT) {
                return;
            }
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
            result.assign(text != nullptr ? text : "", static_cast<size_t>(sqlite3_column_bytes(row, 1)));
        });
    });
    return result;
}

namespace {

// One row written (or removed, for a null value) with the store's statements.
int StoreRow(sqlite3_stmt* store, sqlite3_stmt* remove, std::string_view key, const PendingChanges::Value* value) {
    if (value == nullptr) return Execute(remove, [&](sqlite3_stmt* stmt) { return BindText(stmt, 1, key); });
    return Execute(store, [&](sqlite3_stmt* stmt) {
        int rc = BindText(stmt, 1, key);
        if (rc != SQLITE_OK) return rc;
        if (const int* i = std::get_if<int>(value)) {
            rc = sqlite3_bind_int(stmt, 2, kIntType);
            return rc == SQLITE_OK ? sqlite3_bind_int64(stmt, 3, *i) : rc;
        }
        if (const float* f = std::get_if<float>(value)) {
            rc = sqlite3_bind_int(stmt, 2, kFloatType);
            if (rc != SQLITE_OK) return rc;
            return std::isnan(*f) ? sqlite3_bind_null(stmt, 3) : sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        }
        rc = sqlite3_bind_int(stmt, 2, kStringType);
        return rc == SQLITE_OK ? BindText(stmt, 3, std::get<std::string>(*value)) : rc;
    });
}

}  // namespace

void SqlitePreferenceStore::SetInt(std::string_view key, int value) {
    const PendingChanges::Value v = value;
    Write(key, &v);
}

void SqlitePreferenceStore::SetFloat(std::string_view key, float value) {
    const PendingChanges::Value v = value;
    Write(key, &v);
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
    const PendingChanges::Value v = std::string(value);
    Write(key, &v);
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) { Write(key, nullptr); }

bool SqlitePreferenceStore::HasKey(std::string_view key) {
    if (auto found = pending_.Find(key); found.known) return found.value != nullptr;
    bool found = false;
    Run("lookup", key,
        [&](Statements& s) { return Lookup(s.exists.get(), key, [&](sqlite3_stmt*) { found = true; }); });
    return found;
}

template <typename Direct, typename Keep>
void SqlitePreferenceStore::Change(std::string_view verb, std::string_view key, Direct&& direct, Keep&& keep) {
    if (pending_.empty()) {
        if (Run(verb, key, direct) == SQLITE_OK) return;
        keep();
        NoteUnwritten(key);
        return;
    }
    // Earlier changes are waiting: this one joins them, and all go out together.
    keep();
    FlushPending(kPendingRetryWait);
}

void SqlitePreferenceStore::DeleteAll() {
    Change(
        "delete", "*", [&](Statements& s) { return Execute(s.removeAll.get(), NoBindings); },
        [&] { pending_.DeleteAll(); });
}

void SqlitePreferenceStore::Write(std::string_view key, const PendingChanges::Value* value) {
    Change(
        "write", key, [&](Statements& s) { return StoreRow(s.store.get(), s.remove.get(), key, value); },
        [&] { value != nullptr ? pending_.Set(key, *value) : pending_.Delete(key); });
}

void SqlitePreferenceStore::NoteUnwritten(std::string_view key) {
    if (state_ != StorageState::Saved) return;
    state_ = StorageState::Pending;
    spdlog::error("Preferences: could not write '{}' to {}; keeping changes in memory and retrying with each change",
                  key, file_.string());
}

void SqlitePreferenceStore::SetWait(std::chrono::milliseconds wait) {
    wait_ = wait;
    if (db_ != nullptr) sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

bool SqlitePreferenceStore::FlushPending(std::chrono::milliseconds wait) {
    if (pending_.empty()) return true;
    if (!stmts_ || state_ == StorageState::Unavailable) return false;
    SetWait(wait);
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    int rc = Run("write", "(pending changes)", [&](Statements&) { return exec("BEGIN IMMEDIATE"); });
    bool ok = rc == SQLITE_OK;
    if (ok) {
        ok = pending_.Replay(
            [&] { return Execute(stmts_->removeAll.get(), NoBindings) == SQLITE_OK; },
            [&](const std::string& key, const PendingChanges::Value* value) {
                return StoreRow(stmts_->store.get(), stmts_->remove.get(), key, value) == SQLITE_OK;
            });
        ok = ok && Run("write", "(pending changes)", [&](Statements&) { return exec("COMMIT"); }) == SQLITE_OK;
        if (!ok) exec("ROLLBACK");
    }
    SetWait(busyTimeout_);
    if (!ok) return false;
    spdlog::info("Preferences: {} held changes written to {}", pending_.size(), file_.string());
    pending_.Clear();
    if (state_ == StorageState::Pending) state_ = StorageState::Saved;
    return true;
}

void SqlitePreferenceStore::Save() {
    if (db_ == nullptr || !persistent_) return;
    // The game saves when it goes to the background or quits: worth the full wait.
    if (!FlushPending(busyTimeout_)) {
        spdlog::error("Preferences: {} changes still cannot be written to {}", pending_.size(), file_.string());
        return;
    }
    int logFrames = 0;
    int copiedFrames = 0;
    const int rc =
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
    if (IsDamage(rc)) {
        ReplaceDamagedFile(Describe(db_, rc));
        return;
    }
    // Frames the checkpoint could not copy live only in the WAL, which it may not have synced.
    if (rc != SQLITE_OK || copiedFrames < logFrames) {
        if (!SyncToDisk(WithSuffix(file_, "-wal"), false)) {
            spdlog::warn(
                "Preferences: could not flush {}-wal to disk; changes survive a crash but maybe "
                "not a power loss",
                file_.string());
        }
    }
    if (!folderSynced_) {
        const fs::path folder = file_.has_parent_path() ? file_.parent_path() : fs::path(".");
        folderSynced_ = SyncToDisk(folder, true);
    }
}

}  // namespace vantor
