#pragma once
// Preference store backed by one SQLite file.
//
// Durability:
//  - The database runs in WAL mode with synchronous=NORMAL and every setter commits
//    before it returns (no write-behind cache). A commit in WAL mode is a write() into
//    the -wal file, which the OS keeps even if the process is killed the next instant.
//  - Save() adds power-loss safety: it runs a passive checkpoint, which in NORMAL mode
//    fsyncs the WAL, copies it into the main file and fsyncs that. If another connection
//    keeps the checkpoint from copying everything, Save() fsyncs the -wal file itself,
//    so the committed frames are on disk either way. The first Save() also fsyncs the
//    folder so a newly created file's directory entry survives.
//
// Bad files: a file that is not a database, is damaged, or holds a foreign layout is
// logged, renamed to "<name>.corrupt-<UTC time>" (with its -wal/-shm/-journal) for
// inspection, and replaced by an empty database. Damage found by a later statement is
// handled the same way and the call is retried once on the fresh file.
//
// Locks and other failures never turn saved progress into a fresh start:
//  - Another process holding the file makes a call wait (SQLite's busy handler, then
//    retries) for up to the busy timeout, several seconds, so two copies of the game on one
//    folder both work.
//  - A change that still cannot be written is kept (PendingChanges), read back in place of
//    the file's value, and written with the next change or Save(); state() is Pending
//    meanwhile, and the game tells the player. While changes are pending, each call waits
//    only briefly for the file, so the game does not freeze; Save() waits the full timeout.
//  - A file that exists but cannot be opened (locked for longer than the timeout, no
//    permission, ...) leaves the store Unavailable: nothing is read, nothing is written, and
//    the game refuses to start instead of showing a fresh profile.
//  - Only when no file can be created at all does the store keep working in memory
//    (MemoryOnly), with an error in the log.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PendingChanges.h"
#include "platform/prefs/PreferenceStore.h"

struct sqlite3;

namespace vantor {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Rides out another copy of the game's writes, a backup tool or a slow disk; a lock held
    // longer than this is a real problem the player is told about.
    static constexpr std::chrono::milliseconds kBusyTimeout{5000};
    // How long each call waits for the file while earlier changes are still pending.
    static constexpr std::chrono::milliseconds kPendingRetryWait{50};

    // Never returns null and never throws; see the class comment for what happens
    // when the file is damaged or cannot be opened. Creates missing parent folders.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file,
                                                       std::chrono::milliseconds busyTimeout = kBusyTimeout);

    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    int GetInt(std::string_view key, int defaultValue = 0) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") override;

    void SetInt(std::string_view key, int value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;

    bool HasKey(std::string_view key) override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    void Save() override;
    StorageState state() const override { return state_; }

    const std::filesystem::path& File() const noexcept { return file_; }
    // False once the store has fallen back to memory: nothing it holds reaches disk.
    bool IsPersistent() const noexcept { return persistent_; }
    // Where damaged files were moved during this store's lifetime, oldest first.
    const std::vector<std::filesystem::path>& SetAsideFiles() const noexcept { return setAside_; }

private:
    enum class ConnectResult { Ok, Damaged, Unavailable };
    enum class CloseMode { Normal, LeaveFilesAsTheyAre };
    struct Statements;

    SqlitePreferenceStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout);

    ConnectResult Connect(const std::string& target, std::string& why);
    void Disconnect(CloseMode mode = CloseMode::Normal);
    void ReplaceDamagedFile(std::string_view why);
    void FallBackToMemory(std::string_view why);
    void RefuseExistingFile(std::string_view why);

    // Runs one statement-level operation, retrying while the file is busy, up to the
    // current wait; on damage, swaps in a fresh file and retries once.
    template <typename Op>
    int Run(std::string_view verb, std::string_view key, Op&& op);
    // Writes one change (a null value deletes), or keeps it pending when it cannot.
    void Write(std::string_view key, const PendingChanges::Value* value);
    // Runs `direct` on the file when nothing is pending; otherwise, or when it fails, records
    // the change with `keep` and lets it go out with the others.
    template <typename Direct, typename Keep>
    void Change(std::string_view verb, std::string_view key, Direct&& direct, Keep&& keep);
    // A change is now pending: tell the log once, and state() from now on.
    void NoteUnwritten(std::string_view key);
    // Writes every pending change in one transaction, waiting at most `wait` for the file.
    bool FlushPending(std::chrono::milliseconds wait);
    void SetWait(std::chrono::milliseconds wait);

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_;
    std::chrono::milliseconds wait_{0};
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    bool persistent_ = false;
    bool folderSynced_ = false;
    StorageState state_ = StorageState::Saved;
    PendingChanges pending_;
    std::vector<std::filesystem::path> setAside_;
};

}  // namespace vantor
