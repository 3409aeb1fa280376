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
// handled the same way and the call is retried once on the fresh file. If no file can
// be opened at all, the store keeps working in memory and logs that progress is lost.
//
// Another process holding the file locked makes calls wait up to kBusyTimeout before
// they give up (logged; a setter is then lost, a getter returns its default).
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

struct sqlite3;

namespace vantor {

class SqlitePreferenceStore final : public PreferenceStore {
public:
    // Long enough to ride out another instance's short write, short enough that a
    // stuck one only stalls a frame briefly instead of freezing the game.
    static constexpr std::chrono::milliseconds kBusyTimeout{1000};

    // Never returns null and never throws; see the class comment for what happens
    // when the file is damaged or cannot be opened. Creates missing parent folders.
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& file);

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

    const std::filesystem::path& File() const noexcept { return file_; }
    // False once the store has fallen back to memory: nothing it holds reaches disk.
    bool IsPersistent() const noexcept { return persistent_; }
    // Where damaged files were moved during this store's lifetime, oldest first.
    const std::vector<std::filesystem::path>& SetAsideFiles() const noexcept { return setAside_; }

private:
    enum class ConnectResult { Ok, Damaged, Unavailable };
    enum class CloseMode { Normal, LeaveFilesAsTheyAre };
    struct Statements;

    explicit SqlitePreferenceStore(std::filesystem::path file);

    ConnectResult Connect(const std::string& target, std::string& why);
    void Disconnect(CloseMode mode = CloseMode::Normal);
    void ReplaceDamagedFile(std::string_view why);
    void FallBackToMemory(std::string_view why);

    // Runs one statement-level operation; on damage, swaps in a fresh file and retries once.
    template <typename Op>
    int Run(std::string_view verb, std::string_view key, Op&& op);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> stmts_;
    bool persistent_ = false;
    bool folderSynced_ = false;
    std::vector<std::filesystem::path> setAside_;
};

}  // namespace vantor
