// File-level behaviour of the SQLite store: Save, damaged files, unusable locations, locks.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include "platform/prefs/PrefsTestSupport.h"
#include "platform/prefs/SqlitePreferenceStore.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::WriteBytes;

// A fixed seed makes the damage repeatable from run to run. The distribution works on int because
// the standard does not allow char types there.
std::string RandomBytes(size_t count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(byte(rng));
    return bytes;
}

// Runs SQL on its own connection, as another process would.
void RawExec(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error != nullptr ? error : "");
    // The message is allocated by SQLite and must be released by it; freeing null is a no-op.
    sqlite3_free(error);
    sqlite3_close(db);
}

// Offsets in multiples of this pick out pages: page 1, with the database header, is bytes 0 to
// 4095, and page 2 starts at 4096.
constexpr size_t kPageSize = 4096;

// A closed, healthy preference file several pages long.
void WriteHealthyFile(const fs::path& file) {
    auto store = SqlitePreferenceStore::Open(file);
    // The values alone come to 200 * 100 = 20000 bytes, more than four pages of 4096, which gives
    // the damage cases room to hit pages beyond the first.
    for (int i = 0; i < 200; ++i) store->SetString("old-" + std::to_string(i), std::string(100, 'v'));
}

class SqliteStoreTest : public testing::Test {
protected:
    test::TempDir dir_;
    fs::path file_ = dir_ / "prefs.sqlite";
};

TEST_F(SqliteStoreTest, SaveMovesChangesIntoTheMainFile) {
    auto store = SqlitePreferenceStore::Open(file_);
    store->SetInt("stars", 3);
    const auto mainFileHolds = [&](int expected) {
        // Only the main file: what is left if the WAL were lost.
        const fs::path copy = dir_ / "copy.sqlite";
        // copy_file throws when the target exists, so the copy from the previous call has to go
        // first.
        fs::remove(copy);
        fs::copy_file(file_, copy);
        // The -1 marks a missing key, so a copy without the value can't be mistaken for one that
        // holds it.
        return SqlitePreferenceStore::Open(copy)->GetInt("stars", -1) == expected;
    };
    ASSERT_FALSE(mainFileHolds(3)) << "already checkpointed before Save, the check below proves nothing";
    store->Save();
    EXPECT_TRUE(mainFileHolds(3));
    // A second round shows that Save also moves a change that replaces a value already in the main
    // file.
    store->SetInt("stars", 4);
    store->Save();
    EXPECT_TRUE(mainFileHolds(4));
}

TEST_F(SqliteStoreTest, SaveFlushesTheWalWhenAReaderBlocksTheCheckpoint) {
    auto store = SqlitePreferenceStore::Open(file_);
    store->SetInt("stars", 1);
    // Puts 1 into the main file, which is the value the copy must still show further down.
    store->Save();
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &reader), SQLITE_OK);
    // BEGIN alone takes no snapshot; it is the SELECT that starts the read and pins the current
    // state.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr, nullptr, nullptr),
              SQLITE_OK);

    // In WAL mode a reader does not block a writer, so this goes through while the snapshot is
    // held.
    store->SetInt("stars", 2);
    test::LogCapture log;
    store->Save();
    EXPECT_EQ(log.Count(spdlog::level::warn, "flush"), 0u);
    // The reader's snapshot kept the new frame out of the main file, so only the WAL holds it.
    const fs::path copy = dir_ / "copy.sqlite";
    fs::copy_file(file_, copy);
    EXPECT_EQ(SqlitePreferenceStore::Open(copy)->GetInt("stars", -1), 1);

    // Ends the snapshot, so the frame held in the WAL is no longer kept from the main file.
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    // The store is closed first, so the value read next comes from the files and not from its
    // cache.
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(file_)->GetInt("stars", -1), 2);
}

// One way to make a file unusable. With withStaleWal, the test also places random bytes beside it
// as a "-wal" file, which must be set aside together with the main file.
struct BadFileCase {
    const char* name;
    // Turns the healthy file at `file` into a bad one (or writes one from scratch).
    std::function<void(const fs::path& file)> spoil;
    bool withStaleWal;
};

const BadFileCase kBadFiles[] = {
    {"random bytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(3 * kPageSize, 1)); }, false},
    {"random bytes with stale wal", [](const fs::path& f) { WriteBytes(f, RandomBytes(kPageSize, 2)); },
     true},
    {"text file", [](const fs::path& f) { WriteBytes(f, "volume=0.5\nname=ada\n"); }, false},
    {"pages overwritten",
     [](const fs::path& f) {
         WriteHealthyFile(f);
         std::string bytes = ReadBytes(f);
         // Pages 2 and 3 get overwritten below; the size check makes sure intact pages remain on
         // both sides.
         ASSERT_GT(bytes.size(), 4 * kPageSize);
         // Replaces bytes 4096 to 12287. The header on page 1 survives, so the file still looks
         // like a database at first sight.
         bytes.replace(kPageSize, 2 * kPageSize, RandomBytes(2 * kPageSize, 3));
         WriteBytes(f, bytes);
     },
     false},
    {"truncated",
     [](const fs::path& f) {
         WriteHealthyFile(f);
         // Cuts at 2 * 4096 + 100 = 8292 bytes, in the middle of page 3, while the header is left
         // as it was.
         fs::resize_file(f, 2 * kPageSize + 100);
     },
     false},
    {"foreign table layout",
     [](const fs::path& f) { RawExec(f, "CREATE TABLE prefs(name TEXT, data BLOB)"); }, false},
};

TEST_F(SqliteStoreTest, BadFileIsSetAsideAndReplacedByEmptyStore) {
    for (const BadFileCase& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        // A folder per case keeps the set-aside names of one case out of the checks of the next.
        test::TempDir dir;
        const fs::path file = dir / "prefs.sqlite";
        bad.spoil(file);
        const fs::path wal = fs::path(file).concat("-wal");
        if (bad.withStaleWal) WriteBytes(wal, RandomBytes(2 * kPageSize, 4));
        // Taken before the store opens, because opening moves the bad file away and puts a new one
        // in its place.
        const std::string original = ReadBytes(file);
        const std::string originalWal = bad.withStaleWal ? ReadBytes(wal) : "";

        test::LogCapture log;
        fs::path aside;
        {
            auto store = SqlitePreferenceStore::Open(file);
            EXPECT_TRUE(store->IsPersistent());
            ASSERT_EQ(store->SetAsideFiles().size(), 1u);
            aside = store->SetAsideFiles().front();
            EXPECT_EQ(aside.parent_path(), dir.Path());
            // Compared inside EXPECT_TRUE so that a failure does not print kilobytes of binary
            // data.
            EXPECT_TRUE(ReadBytes(aside) == original) << "set-aside file differs from the original";
            if (bad.withStaleWal) {
                EXPECT_TRUE(ReadBytes(fs::path(aside).concat("-wal")) == originalWal)
                    << "set-aside WAL differs from the original";
            }
            EXPECT_EQ(log.Count(spdlog::level::err, file.string()), 1u);
            EXPECT_EQ(log.Count(spdlog::level::trace, "\n"), 0u) << "log lines must stay single lines";

            // Some cases started from a healthy file holding this key; the replacement starts
            // empty and does not salvage it.
            EXPECT_FALSE(store->HasKey("old-0"));
            store->SetInt("fresh", 11);
        }
        // The second open must find a healthy file: nothing more is set aside, and the value
        // written after the replacement is there.
        auto reopened = SqlitePreferenceStore::Open(file);
        EXPECT_TRUE(reopened->SetAsideFiles().empty());
        EXPECT_EQ(reopened->GetInt("fresh", -1), 11);
        // One set: the main file and whatever sidecars went with it.
        for (const std::string& name : test::SetAsideNames(dir.Path())) {
            // A sidecar's name is the set-aside file's name plus a suffix such as "-wal", so a
            // shared prefix ties the set together.
            EXPECT_TRUE(name.starts_with(aside.filename().string())) << name;
        }
    }
}

TEST_F(SqliteStoreTest, DamageFoundAfterOpenIsSetAsideAndTheCallRetried) {
    auto store = SqlitePreferenceStore::Open(file_);
    for (int i = 0; i < 200; ++i) store->SetString("old-" + std::to_string(i), std::string(100, 'v'));
    store->Save();  // everything into the main file, so the damage below is what gets read
    std::string bytes = ReadBytes(file_);
    // Enough garbage to cover everything after page 1, so whichever page the lookup needs beyond
    // it is damaged.
    const std::string garbage = RandomBytes(bytes.size() - kPageSize, 5);
    bytes.replace(kPageSize, garbage.size(), garbage);
    WriteBytes(file_, bytes);
    // Another writer touching only page 1 makes the store drop its cached pages.
    RawExec(file_, "PRAGMA user_version = 7");

    test::LogCapture log;
    // The default comes back because the read hits the damage, the file is set aside, and the call
    // runs again on an empty store.
    EXPECT_EQ(store->GetString("old-0", "gone"), "gone");
    ASSERT_EQ(store->SetAsideFiles().size(), 1u);
    EXPECT_TRUE(ReadBytes(store->SetAsideFiles().front()).substr(kPageSize, garbage.size()) == garbage)
        << "set-aside file is not the damaged one";
    EXPECT_EQ(log.Count(spdlog::level::err, file_.string()), 1u);

    // The same store object must keep working after the swap and write to the new file.
    store->SetInt("fresh", 12);
    store.reset();
    auto reopened = SqlitePreferenceStore::Open(file_);
    EXPECT_TRUE(reopened->SetAsideFiles().empty());
    EXPECT_EQ(reopened->GetInt("fresh", -1), 12);
    EXPECT_FALSE(reopened->HasKey("old-1"));
}

TEST_F(SqliteStoreTest, UnusableLocationFallsBackToMemory) {
    struct Case {
        const char* name;
        fs::path file;
        std::function<void()> prepare;
    };
    const fs::path blocker = dir_ / "not-a-folder";
    const Case cases[] = {
        {"parent is a regular file", blocker / "prefs.sqlite", [&] { WriteBytes(blocker, "x"); }},
        {"file is a folder", dir_ / "folder.sqlite", [&] { fs::create_directory(dir_ / "folder.sqlite"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each obstacle is created just before its own case.
        c.prepare();
        test::LogCapture log;
        auto store = SqlitePreferenceStore::Open(c.file);
        EXPECT_FALSE(store->IsPersistent());
        EXPECT_EQ(store->state(), StorageState::MemoryOnly);
        // Nothing was damaged, so nothing may be moved aside; the store reports the problem and
        // works in memory.
        EXPECT_TRUE(store->SetAsideFiles().empty());
        EXPECT_EQ(log.Count(spdlog::level::err, "will not be saved"), 1u);

        store->SetInt("coins", 5);
        store->SetString("name", "ada");
        store->Save();
        EXPECT_EQ(store->GetInt("coins", -1), 5);
        EXPECT_EQ(store->GetString("name"), "ada");
        // The typing rule holds in memory too: an int read as a float gives the default.
        EXPECT_EQ(store->GetFloat("coins", -1.0f), -1.0f);
    }
    // Whatever stood in the way must be left exactly as it was.
    EXPECT_EQ(ReadBytes(blocker), "x");
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.sqlite"));
    EXPECT_TRUE(test::SetAsideNames(dir_.Path()).empty());
}

TEST_F(SqliteStoreTest, WriteWaitsForAnotherWriterInsteadOfFailing) {
    auto store = SqlitePreferenceStore::Open(file_);
    store->SetInt("coins", 1);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Well inside the store's busy timeout; without one the write below fails at once.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    test::LogCapture log;
    // Blocks for about 300 ms, until the other connection commits on its thread.
    store->SetInt("coins", 2);
    // The thread uses the other connection, so it must finish before that is closed.
    release.join();
    sqlite3_close(other);

    EXPECT_EQ(log.Count(spdlog::level::warn, "coins"), 0u);
    EXPECT_EQ(store->state(), StorageState::Saved);
    // Reopening shows that the delayed write reached the file and not just the state of this
    // object.
    store.reset();
    EXPECT_EQ(SqlitePreferenceStore::Open(file_)->GetInt("coins"), 2);
}

}  // namespace
}  // namespace vantor
