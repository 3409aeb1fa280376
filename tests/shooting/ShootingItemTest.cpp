// The purchase record of an arsenal item and the stored count of a booster: their keys,
// what they read back from the preference store, and that a paid-for change is flushed.
#include <gtest/gtest.h>

#include <limits>

#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/ProfileTestSupport.h"
#include "shooting/ShootingGameBooster.h"
#include "shooting/ShootingItem.h"
#include "support/TempDir.h"

using namespace vantor;

namespace {

// An engine whose preference store the test can look into.
struct RecordingEngine {
    // Not owned: the engine holds the store through its options, so this pointer is good only
    // while `engine` lives.
    test::RecordingStore* store;
    std::unique_ptr<Engine> engine;
    RecordingEngine() {
        auto prefs = std::make_unique<test::RecordingStore>();
        // Taken before the move below, which leaves `prefs` null.
        store = prefs.get();
        Engine::Options options;
        options.prefs = std::move(prefs);
        engine = std::make_unique<Engine>(std::move(options));
    }
};

// No engine is passed in, so a test has to construct one before it calls this. The object's name
// matters here because it becomes the second half of the purchase key.
ShootingItem* ItemNamed(const std::string& name) { return GameObject::Create(name)->AddComponent<ShootingItem>(); }

// The object's name is the same for every booster; the type alone picks the key, so it is set
// here, before a test calls Load or ChangeCount.
ShootingGameBooster* Booster(BoosterType type) {
    auto* booster = GameObject::Create("Booster")->AddComponent<ShootingGameBooster>();
    booster->type = type;
    return booster;
}

// Joins the two parts with no separator: "Bought" and "Bullet_Heavy" give "BoughtBullet_Heavy".
// With saveKey left alone the first part is "Unlock". The keys are written out in full, so a
// change to their text, which would orphan purchases already saved, fails here.
TEST(ShootingItem, ThePurchaseKeyIsTheSaveKeyFollowedByTheObjectName) {
    const struct {
        const char* saveKey;  // null: the default
        const char* object;
        const char* key;
    } cases[] = {
        {nullptr, "Gun_Ranger", "UnlockGun_Ranger"},
        {nullptr, "RedDot_LongRange", "UnlockRedDot_LongRange"},
        {"Bought", "Bullet_Heavy", "BoughtBullet_Heavy"},
    };
    Engine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        ShootingItem* item = ItemNamed(c.object);
        if (c.saveKey) item->saveKey = c.saveKey;
        EXPECT_EQ(item->preferenceKey(), c.key);
        item->Unlock();
        // The fallback of -1 tells a missing key apart from a stored 0 or 1.
        EXPECT_EQ(engine.prefs().GetInt(c.key, -1), 1) << "the purchase is stored under that key";
    }
}

TEST(ShootingItem, LoadReadsAnyNonZeroIntegerAsBoughtAndAnythingElseAsNot) {
    const struct {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*store)(PreferenceStore&);
        bool bought;
    } cases[] = {
        {"missing", [](PreferenceStore&) {}, false},
        {"zero", [](PreferenceStore& p) { p.SetInt("UnlockGun_Hunter", 0); }, false},
        {"one", [](PreferenceStore& p) { p.SetInt("UnlockGun_Hunter", 1); }, true},
        {"another integer", [](PreferenceStore& p) { p.SetInt("UnlockGun_Hunter", 7); }, true},
        {"a float, the wrong type", [](PreferenceStore& p) { p.SetFloat("UnlockGun_Hunter", 1.0f); }, false},
        {"another item bought", [](PreferenceStore& p) { p.SetInt("UnlockGun_Marksman", 1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own engine, and with it its own world and item, so no row leans on the
        // one before.
        Engine engine;
        c.store(engine.prefs());
        ShootingItem* item = ItemNamed("Gun_Hunter");
        item->playerUnlock = !c.bought;  // Load must overwrite whatever was there
        item->Load();
        EXPECT_EQ(item->playerUnlock, c.bought);
    }
}

// The four rows are the whole truth table of `unlock` or `playerUnlock`. Both flags are set by
// hand and Load is not called, so the preference store plays no part in the answer.
TEST(ShootingItem, IsUnlockedWhenFreeOrBought) {
    const struct {
        bool unlock, playerUnlock, isUnlock;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}, {true, true, true}};
    Engine engine;
    for (const auto& c : cases) {
        ShootingItem* item = ItemNamed("RedDot_Tactical");
        item->unlock = c.unlock;
        item->playerUnlock = c.playerUnlock;
        EXPECT_EQ(item->isUnlock(), c.isUnlock) << c.unlock << " " << c.playerUnlock;
    }
}

// Runs three sessions. The first counts flushes on a recording store; the second and third share
// one database file, and each closes its engine at the end of its block before the next one opens
// the file.
TEST(ShootingItem, ABoughtItemIsFlushedAndStillBoughtInTheNextSession) {
    test::TempDir folder;
    const auto file = folder / "prefs.sqlite";
    {
        RecordingEngine recording;
        ShootingItem* item = ItemNamed("Gun_Marksman");
        item->Unlock();
        EXPECT_TRUE(item->playerUnlock);
        EXPECT_EQ(recording.store->GetInt("UnlockGun_Marksman", -1), 1);
        // Read while the engine is still alive, so the flush must come from Unlock and not from
        // shutting down. The reopened file further down could not show that difference.
        EXPECT_GE(recording.store->saves, 1) << "a paid purchase must survive power loss";
    }
    {
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(file);
        Engine engine(std::move(options));
        ShootingItem* item = ItemNamed("Gun_Marksman");
        // Nothing here asks for a save; the purchase must reach the file through Unlock and the
        // end of the session.
        item->Unlock();
    }
    {
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(file);
        Engine engine(std::move(options));
        ShootingItem* again = ItemNamed("Gun_Marksman");
        again->Load();
        EXPECT_TRUE(again->playerUnlock) << "bought in the session before";
        // A second item in the same file shows that the purchase belongs to one name and does not
        // unlock the rest.
        ShootingItem* other = ItemNamed("Gun_Hunter");
        other->Load();
        EXPECT_FALSE(other->playerUnlock);

        // Saving an item that is not bought writes 0, which reads back as not bought.
        again->playerUnlock = false;
        again->Save();
        EXPECT_EQ(engine.prefs().GetInt("UnlockGun_Marksman", -1), 0);
        // Set to the opposite of what was saved, so the check after Load can pass only if Load
        // really reads the stored 0.
        again->playerUnlock = true;
        again->Load();
        EXPECT_FALSE(again->playerUnlock);
    }
}

TEST(ShootingGameBooster, EachTypeKeepsItsCountUnderItsOwnKey) {
    const struct {
        BoosterType type;
        // Spelled out rather than built from the type: these strings name counts already saved,
        // and changing a letter would make those counts read as 0.
        const char* key;
    } cases[] = {{BoosterType::ClearWind, "BoosterCountClearWind"},
                 {BoosterType::MaxZoom, "BoosterCountMaxZoom"},
                 {BoosterType::ScoreBouns, "BoosterCountScoreBouns"}};
    // One store serves all rows, because the checks after the loop rely on the 4 that each row
    // leaves behind.
    RecordingEngine recording;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ShootingGameBooster::PreferenceKey(c.type), c.key);
        ShootingGameBooster* booster = Booster(c.type);
        booster->Load();
        EXPECT_EQ(booster->count(), 0) << "a missing key reads 0";
        // Written past the booster, straight into the store, so the new count can reach it only
        // through the second Load.
        recording.store->SetInt(c.key, 4);
        booster->Load();
        EXPECT_EQ(booster->count(), 4);
    }
    // The three counts are separate: changing one leaves the others alone.
    Booster(BoosterType::MaxZoom)->ChangeCount(+3);
    // The result is 3 and not 7, although 4 was stored: this booster was new and not loaded, so
    // the change started from 0 in memory and overwrote the stored count. Load has to come first
    // wherever the stored count matters.
    EXPECT_EQ(recording.store->GetInt("BoosterCountMaxZoom"), 3);
    EXPECT_EQ(recording.store->GetInt("BoosterCountClearWind"), 4);
    EXPECT_EQ(recording.store->GetInt("BoosterCountScoreBouns"), 4);
}

// The result is held between 0 and the largest int: 1 - 5 gives 0, and so does -7 + 2. In the row
// near the top a plain int addition would overflow, which is undefined in C++, so the limit must
// be applied without relying on wrapping. A change of 0 must still flush.
TEST(ShootingGameBooster, ChangeCountNeverGoesBelowZeroAndSavesAtOnce) {
    const struct {
        int start, change, after;
    } cases[] = {{0, -1, 0}, {2, -1, 1}, {1, -5, 0}, {0, 3, 3}, {5, 0, 5}, {3, 10, 13},
                 // A count edited up to the top of the range stays there instead of wrapping.
                 {std::numeric_limits<int>::max() - 1, 3, std::numeric_limits<int>::max()},
                 {-7, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.change));
        RecordingEngine recording;
        recording.store->SetInt("BoosterCountScoreBouns", c.start);
        ShootingGameBooster* booster = Booster(BoosterType::ScoreBouns);
        booster->Load();
        // Taken after the setup above, so only saves made by ChangeCount are counted.
        const int savesBefore = recording.store->saves;
        booster->ChangeCount(c.change);
        EXPECT_EQ(booster->count(), c.after);
        EXPECT_EQ(recording.store->GetInt("BoosterCountScoreBouns", -1), c.after);
        EXPECT_GT(recording.store->saves, savesBefore) << "boosters are bought with coins: flushed at once";
    }
}

}  // namespace
