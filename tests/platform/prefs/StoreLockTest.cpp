// Another process holding the preference file: the player's progress must neither be lost
// nor silently replaced by a fresh profile.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Short, so the tests that outlast it stay quick; the game uses the full default.
constexpr auto kTestTimeout = 200ms;

// A second connection to the file, standing in for another process.
class OtherProcess {
public:
    // sqlite3_open does not touch the file's content yet, so this succeeds even while another
    // connection holds a lock; the first Exec is what meets it.
    explicit OtherProcess(const fs::path& file) { EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK); }
    // Closing rolls back an open transaction and drops the locks. The refused-file test never
    // commits and relies on this to read the file afterwards.
    ~OtherProcess() { sqlite3_close(db_); }
    // A copy would close the same handle twice.
    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;
    void Exec(const char* sql) {
        char* error = nullptr;
        // SQLite sets the error text only on failure, so the null check keeps a null pointer out
        // of the stream; sqlite3_free accepts null.
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* db_ = nullptr;
};

// What another reader of the file sees, bypassing any store.
int IntOnDisk(const fs::path& file, const char* key) {
    // A fresh store has no pending changes of its own, so the value comes from the file. Call it
    // after OtherProcess has let go, and expect something other than -1, which marks a missing
    // key.
    auto store = SqlitePreferenceStore::Open(file, kTestTimeout);
    return store->GetInt(key, -1);
}

class StoreLockTest : public testing::Test {
protected:
    test::TempDir dir_;
    // Built from dir_, so it must stay declared after it: members are initialised in declaration
    // order.
    fs::path file_ = dir_ / "prefs.sqlite";
};

TEST_F(StoreLockTest, ChangesMadeWhileTheFileIsHeldArePendingThenWrittenOnceItIsFree) {
    struct Case {
        const char* name;
        bool flushWithSave;  // else the next change takes them along
    };
    for (const Case c : {Case{"next change", false}, Case{"save", true}}) {
        SCOPED_TRACE(c.name);
        // Both cases share the fixture's folder. Without this the second would start with the
        // first one's coins 2 and gems 3.
        fs::remove(file_);
        auto store = SqlitePreferenceStore::Open(file_, kTestTimeout);
        // Written before the lock is taken: coins gives the file an old value to be found later,
        // and old gives the blocked delete something to remove.
        store->SetInt("coins", 1);
        store->SetInt("old", 7);
        {
            OtherProcess other(file_);
            other.Exec("BEGIN IMMEDIATE");  // holds the write lock past the store's timeout
            // Starts after the two good writes, so the counts below cover just the three blocked
            // changes: an overwrite, a new key and a deletion.
            test::LogCapture log;
            store->SetInt("coins", 2);
            store->SetString("name", "ada");
            store->DeleteKey("old");
            EXPECT_EQ(store->state(), StorageState::Pending);
            EXPECT_EQ(log.Count(spdlog::level::err, "keeping changes in memory"), 1u) << "said once, loudly";
            EXPECT_EQ(log.Count(spdlog::level::warn, "failed"), 1u) << "the retries add no noise";
            EXPECT_EQ(store->GetInt("coins"), 2) << "the session goes on with what the player did";
            EXPECT_EQ(store->GetString("name"), "ada");
            EXPECT_EQ(store->GetFloat("name", -1.0f), -1.0f) << "types still hold for pending values";
            EXPECT_FALSE(store->HasKey("old"));
            other.Exec("COMMIT");
        }
        // The lock is already released here, so a 1 also shows that the changes wait for the next
        // call on the store.
        EXPECT_EQ(IntOnDisk(file_, "coins"), 1) << "not on disk yet: the pending state is real";
        if (c.flushWithSave)
            store->Save();
        else
            store->SetInt("gems", 3);
        EXPECT_EQ(store->state(), StorageState::Saved);
        // Saved was checked before this, so the values read below cannot owe their place on disk
        // to the store's destructor.
        store.reset();
        auto reopened = SqlitePreferenceStore::Open(file_, kTestTimeout);
        EXPECT_EQ(reopened->GetInt("coins"), 2);
        EXPECT_EQ(reopened->GetString("name"), "ada");
        EXPECT_FALSE(reopened->HasKey("old"));
        // Only the "next change" case sets gems; after a plain Save the key must be absent, giving
        // the default -1.
        EXPECT_EQ(reopened->GetInt("gems", -1), c.flushWithSave ? -1 : 3);
    }
}

TEST_F(StoreLockTest, ADeleteAllWhileHeldClearsWhatCameBeforeAndKeepsWhatCameAfter) {
    auto store = SqlitePreferenceStore::Open(file_, kTestTimeout);
    store->SetInt("a", 1);
    // b is written on both sides of DeleteAll to pin the order: clearing last would lose the 3,
    // and skipping the clear would leave a behind.
    store->SetInt("b", 2);
    {
        OtherProcess other(file_);
        other.Exec("BEGIN IMMEDIATE");
        store->DeleteAll();
        store->SetInt("b", 3);
        EXPECT_FALSE(store->HasKey("a"));
        EXPECT_EQ(store->GetInt("b"), 3);
        other.Exec("COMMIT");
    }
    store->Save();
    store.reset();
    auto reopened = SqlitePreferenceStore::Open(file_, kTestTimeout);
    EXPECT_FALSE(reopened->HasKey("a"));
    EXPECT_EQ(reopened->GetInt("b"), 3);
}

TEST_F(StoreLockTest, AnExistingFileThatStaysLockedIsRefusedNeverSwappedForAnEmptyStore) {
    struct Case {
        const char* name;
        // Run in order; the lock they leave lasts until the OtherProcess is destroyed.
        std::vector<const char*> hold;  // what the other process runs and keeps
    };
    const Case cases[] = {
        {"an exclusive transaction in rollback mode", {"PRAGMA journal_mode=DELETE", "BEGIN EXCLUSIVE"}},
        {"exclusive locking mode after a write",
         {"PRAGMA locking_mode=EXCLUSIVE", "INSERT OR REPLACE INTO prefs VALUES('x', 1, 1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the whole folder, not just the database, so nothing left by the previous case can
        // show up in the SetAsideNames check.
        fs::remove_all(dir_.Path());
        fs::create_directories(dir_.Path());
        // The temporary store closes at the end of this statement. SQLite can leave WAL mode only
        // when no other connection is open.
        SqlitePreferenceStore::Open(file_, kTestTimeout)->SetInt("coins", 900);
        {
            OtherProcess other(file_);
            for (const char* sql : c.hold) other.Exec(sql);
            test::LogCapture log;
            // Declared after other, so it is destroyed first: even its destructor runs while the
            // file is still locked.
            auto store = SqlitePreferenceStore::Open(file_, kTestTimeout);
            EXPECT_EQ(store->state(), StorageState::Unavailable);
            EXPECT_FALSE(store->IsPersistent());
            EXPECT_EQ(log.Count(spdlog::level::err, "refusing to start over"), 1u);
            EXPECT_EQ(log.Count(spdlog::level::err, "will not be saved"), 0u) << "no silent memory store";
            EXPECT_FALSE(StorageProblemText(store->state()).empty()) << "the player is told";
            store->SetInt("coins", 0);  // what a fresh profile would write
            store->Save();
        }
        EXPECT_EQ(IntOnDisk(file_, "coins"), 900) << "the saved progress is untouched";
        EXPECT_TRUE(test::SetAsideNames(dir_.Path()).empty());
    }
}

// Two copies of the game on one data folder, each writing its own keys as fast as it can.
TEST_F(StoreLockTest, TwoProcessesOnOneFileBothKeepEveryWrite) {
    // The temporary store is gone before fork, as an SQLite connection must not be carried into a
    // child process.
    SqlitePreferenceStore::Open(file_)->SetInt("shared", 0);  // both open an existing file
    constexpr int kWrites = 300;
    std::vector<pid_t> children;
    for (int p = 0; p < 2; ++p) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Opened inside the child with the default timeout, so a writer can wait its turn
            // instead of going Pending after 200 ms.
            auto store = SqlitePreferenceStore::Open(file_);
            bool ok = store->state() == StorageState::Saved;
            for (int i = 0; i < kWrites && ok; ++i) {
                const std::string key = "p" + std::to_string(p) + "-" + std::to_string(i);
                store->SetInt(key, i);
                store->SetInt("shared", i);
                // A write that timed out would leave the state other than Saved, ending the loop
                // and turning the exit code to 1.
                ok = store->GetInt(key, -1) == i && store->state() == StorageState::Saved;
            }
            // Skips destructors and the test framework's own exit path. The child therefore does
            // not clean up the shared dir_, and its writes must already be on disk without a
            // closing store. Expectations failing here would go unseen by the parent, so the
            // result travels in the exit code.
            _exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer saw a failed or pending write";
    }
    auto store = SqlitePreferenceStore::Open(file_);
    // Checks 600 keys, p0-0 to p1-299. The default -1 matches no expected value, so a lost write
    // cannot pass.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < kWrites; ++i)
            ASSERT_EQ(store->GetInt("p" + std::to_string(p) + "-" + std::to_string(i), -1), i) << p << " " << i;
    // Both children count upwards, so whichever finishes last leaves 299, however their writes
    // interleave.
    EXPECT_EQ(store->GetInt("shared", -1), kWrites - 1);
}

}  // namespace
}  // namespace vantor
