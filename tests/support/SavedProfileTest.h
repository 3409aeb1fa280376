#pragma once
// A test fixture for the game's profile: an engine whose preferences are a real SQLite file in
// a private folder, with the obfuscated store and the profile loaded as the boot loads them.
// Restart() is a new run of the game on the same saved data.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "support/TempDir.h"

namespace vantor::test {

struct SavedProfileTest : ::testing::Test {
    TempDir folder;
    std::unique_ptr<Engine> engine;

    void SetUp() override { Restart(); }
    virtual void Restart() {
        engine.reset();
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
    }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }
};

}  // namespace vantor::test
