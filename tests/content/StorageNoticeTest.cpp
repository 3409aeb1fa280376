/*
 * Follows the storage banner through a save that is blocked and then succeeds. A second SQLite
 * connection holds the write lock on the same file, which makes the engine's store fail to write
 * without any fake. The banner is found once in the menu and the same pointer is used to the end,
 * so it has to outlive the scene load in between.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>

#include "content/SceneTable.h"
#include "content/StorageNotice.h"
#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Text.h"
#include "support/TempDir.h"

using namespace vantor;
using namespace std::chrono_literals;

namespace {

Engine::Options WithStore(std::unique_ptr<PreferenceStore> store) {
    Engine::Options options;
    options.prefs = std::move(store);
    return options;
}

}  // namespace

TEST(StorageNotice, TheBannerShowsOnEveryScreenWhileProgressCannotBeWrittenAndLeavesOnceItIs) {
    // Declared before the engine, so the folder is removed only after the engine and its store are
    // gone.
    test::TempDir dir;
    const auto file = dir / "prefs.sqlite";
    Engine engine(WithStore(SqlitePreferenceStore::Open(file, 100ms)));
    RegisterGameScenes(engine.scenes());
    engine.scenes().LoadScene("Boot");
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 30);
    };
    frames(40);  // the boot's one-second splash, then the menu
    ASSERT_EQ(engine.scenes().GetActiveScene().name, "Level");
    auto notices = engine.world().FindObjectsOfType<StorageNotice>(true);
    ASSERT_EQ(notices.size(), 1u);
    StorageNotice* notice = notices[0];
    EXPECT_FALSE(notice->shown()) << "nothing to say while everything is saved";

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would take none until its first
    // statement, and the store could still write.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    engine.prefs().SetInt("PlayerGold", 500);
    frames(1);
    EXPECT_TRUE(notice->shown());
    EXPECT_EQ(notice->message()->text(), StorageProblemText(StorageState::Pending));

    engine.scenes().LoadScene("showcase");
    frames(2);
    EXPECT_TRUE(notice->shown()) << "it stays over the next scene";

    // Ends the transaction and frees the lock. The next preference change must then get through
    // and clear the banner, and the gold set during the lock must still read 500.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    engine.prefs().SetInt("PlayerExp", 10);
    frames(1);
    EXPECT_FALSE(notice->shown());
    EXPECT_EQ(engine.prefs().GetInt("PlayerGold"), 500);
}
