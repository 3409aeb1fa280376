/*
 * Checks how a level turns its group number and place into preference keys, and how stars, best
 * score and unlocks pass through them. Progress travels from the store into a level by LoadData
 * and back by the setters, which write only on improvement; an unlock goes to the next level's key
 * and reaches that level's flag when it loads. Premise chains, the walk to the next level and the
 * choice of scene are covered as well. The fixture gives each test an engine whose memory store
 * counts writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "support/LogCapture.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

using namespace vantor;

namespace {

// A memory store that counts writes, so "nothing written" can be checked.
class CountingPrefs final : public PreferenceStore {
public:
    // Counts calls to the three setters, including those a test makes itself to prepare a row.
    // Deletions are not counted, so clearing the store between rows leaves the number as it was.
    int writes = 0;
    int GetInt(std::string_view key, int fallback) override { return store_.GetInt(key, fallback); }
    float GetFloat(std::string_view key, float fallback) override { return store_.GetFloat(key, fallback); }
    std::string GetString(std::string_view key, std::string_view fallback) override {
        return store_.GetString(key, fallback);
    }
    // The count goes up even when the value equals the one already stored, so a needless write is
    // noticed.
    void SetInt(std::string_view key, int value) override { ++writes, store_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { ++writes, store_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { ++writes, store_.SetString(key, value); }
    bool HasKey(std::string_view key) override { return store_.HasKey(key); }
    void DeleteKey(std::string_view key) override { store_.DeleteKey(key); }
    void DeleteAll() override { store_.DeleteAll(); }
    // The values live in memory only, so there is nothing to flush.
    void Save() override {}

private:
    MemoryPreferenceStore store_;
};

struct GameLevelProgress : ::testing::Test {
    // Borrowed: the engine owns the store, so this is valid only as long as the engine is.
    CountingPrefs* prefs = nullptr;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        auto store = std::make_unique<CountingPrefs>();
        // The address must be taken before the move below empties the unique_ptr. Moving ownership
        // does not move the store itself, so the pointer stays good.
        prefs = store.get();
        Engine::Options options;
        options.prefs = std::move(store);
        engine = std::make_unique<Engine>(std::move(options));
    }

    // A manager whose group g holds sizes[g] levels, each knowing its place.
    static std::unique_ptr<GameLevelManager> Chapters(const std::vector<int>& sizes) {
        // On the heap, because each level keeps the manager's address and that has to survive the
        // return.
        auto manager = std::make_unique<GameLevelManager>();
        int levelID = 0;
        for (int count : sizes) {
            GameLevelGroup* group = manager->AddGroup();
            for (int i = 0; i < count; ++i) {
                auto level = std::make_shared<GameLevel>();
                level->m_levelManager = manager.get();
                level->m_myGroupID = group->m_ID;
                level->m_levelInGroupID = i;
                // The level number runs on through the groups while the place restarts in each.
                // Chapters({2, 1}) numbers its levels 0, 1, 2 at group and place (0,0), (0,1),
                // (1,0), so a mix-up of the two shows from the second group on.
                level->m_levelID = levelID++;
                level->m_levelName = "level " + std::to_string(group->m_ID) + "-" + std::to_string(i);
                group->AddLevel(level);
            }
        }
        return manager;
    }
};

}  // namespace

// The keys name data already saved on a player's device, so a changed spelling would make earlier
// progress unreadable. Two-digit numbers are joined without padding.
TEST(GameLevelKeys, JoinTheFixedTextGroupAndIndexWithinTheGroup) {
    struct Case {
        int group, index;
        const char *stars, *unlock, *best;
    };
    const std::vector<Case> cases = {
        {0, 2, "StarCount:GroupID0LevelID2", "LevelUnlock:GroupID0LevelID2", "LevelBestScore:GroupID0LevelID2"},
        {0, 0, "StarCount:GroupID0LevelID0", "LevelUnlock:GroupID0LevelID0", "LevelBestScore:GroupID0LevelID0"},
        {12, 10, "StarCount:GroupID12LevelID10", "LevelUnlock:GroupID12LevelID10", "LevelBestScore:GroupID12LevelID10"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameLevel::StarCountKey(c.group, c.index), c.stars);
        EXPECT_EQ(GameLevel::UnlockKey(c.group, c.index), c.unlock);
        EXPECT_EQ(GameLevel::BestScoreKey(c.group, c.index), c.best);
    }
}

TEST_F(GameLevelProgress, LoadDataReadsTheKeysOfTheGroupAndPlaceNotTheLevelNumber) {
    engine->prefs().SetInt("StarCount:GroupID1LevelID3", 2);
    engine->prefs().SetString("LevelUnlock:GroupID1LevelID3", "True");
    engine->prefs().SetInt("LevelBestScore:GroupID1LevelID3", 77);
    // Decoys under the level number, which the keys must not use.
    engine->prefs().SetInt("StarCount:GroupID1LevelID11", 1);
    engine->prefs().SetInt("LevelBestScore:GroupID1LevelID11", 5);

    // Place 3 and number 11 differ on purpose: reading by number would give 1 star and a best
    // score of 5 instead of 2 and 77.
    GameLevel level;
    level.m_myGroupID = 1;
    level.m_levelInGroupID = 3;
    level.m_levelID = 11;
    level.LoadData();
    EXPECT_EQ(level.starCount(), 2);
    EXPECT_TRUE(level.m_isPlayerUnlock);
    EXPECT_EQ(level.bestScore(), 77);
    EXPECT_TRUE(level.isUnlock());
}

TEST_F(GameLevelProgress, AFreshInstallReadsNoStarsNoBestScoreAndOnlyTheDesignersUnlock) {
    for (bool designerUnlock : {false, true}) {
        SCOPED_TRACE(designerUnlock ? "unlocked in the data" : "locked in the data");
        GameLevel level;
        level.m_levelInGroupID = 4;
        // With nothing saved, the unlock set in the data is the only one left, so isUnlock must
        // return exactly this value.
        level.m_isUnlock = designerUnlock;
        level.getStarCount = 9;  // stale values are replaced by what the store holds
        level.m_bestScore = 9;
        level.LoadData();
        EXPECT_EQ(level.starCount(), 0);
        EXPECT_EQ(level.bestScore(), 0);
        EXPECT_FALSE(level.m_isPlayerUnlock);
        EXPECT_EQ(level.isUnlock(), designerUnlock);
    }
    // Covers both passes of the loop, as the store and its counter are shared by them.
    EXPECT_EQ(prefs->writes, 0) << "reading progress writes nothing";
}

TEST_F(GameLevelProgress, OnlyTheExactTextTrueUnlocks) {
    struct Case {
        const char* name;
        // Optional, so that an empty text stored under the key and no key at all are separate
        // rows.
        std::optional<std::string> text;
        std::optional<int> number;
        bool unlocked;
    };
    const std::vector<Case> cases = {
        {"True", "True", std::nullopt, true},
        {"lower case", "true", std::nullopt, false},
        {"padded", "True ", std::nullopt, false},
        {"empty", "", std::nullopt, false},
        {"a number under the key", std::nullopt, 1, false},
        {"missing", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All rows use the same key, so a text left from the previous row would decide this one.
        engine->prefs().DeleteAll();
        if (c.text) engine->prefs().SetString("LevelUnlock:GroupID0LevelID5", *c.text);
        // A number stored under the key is not the text "True", so reading it as text must not
        // unlock.
        if (c.number) engine->prefs().SetInt("LevelUnlock:GroupID0LevelID5", *c.number);
        GameLevel level;
        level.m_levelInGroupID = 5;
        level.LoadData();
        EXPECT_EQ(level.m_isPlayerUnlock, c.unlocked);
    }
}

TEST_F(GameLevelProgress, StarsAreStoredOnlyWhenHigher) {
    // Completing index 2 of group 0 with 2 stars, then 1, then 3.
    struct Step {
        int stars;
        int stored;
        int writes;
    };
    // The writes column is a running total. After 2 is stored, offering 1 or another 2 leaves it
    // at 1; 3 raises it to 2, and the closing 0 changes neither value nor count.
    const std::vector<Step> steps = {{2, 2, 1}, {1, 2, 1}, {2, 2, 1}, {3, 3, 2}, {0, 3, 2}};
    GameLevel level;
    level.m_levelInGroupID = 2;
    level.LoadData();
    for (const Step& s : steps) {
        SCOPED_TRACE("SetStar(" + std::to_string(s.stars) + ")");
        level.SetStar(s.stars);
        EXPECT_EQ(level.starCount(), s.stored);
        // The fallback of -1 cannot be mistaken for a stored star count, so a missing key would
        // fail here.
        EXPECT_EQ(engine->prefs().GetInt("StarCount:GroupID0LevelID2", -1), s.stored);
        EXPECT_EQ(prefs->writes, s.writes);
    }
    // A second object has only the store to go by, so this proves the 3 was saved and not just
    // kept in memory.
    GameLevel reread;
    reread.m_levelInGroupID = 2;
    reread.LoadData();
    EXPECT_EQ(reread.starCount(), 3);
}

TEST_F(GameLevelProgress, ABestScoreIsWrittenOnlyWhenBeaten) {
    struct Case {
        int stored;
        int offered;
        bool beaten;
        int after;
    };
    const std::vector<Case> cases = {
        {50, 50, false, 50}, {50, 51, true, 51}, {50, 49, false, 50}, {0, 1, true, 1}, {0, 0, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offered) + " over " + std::to_string(c.stored));
        engine->prefs().DeleteAll();
        // A row with 0 stores nothing and so tests the first score ever: 1 beats the missing
        // value, 0 does not.
        if (c.stored) engine->prefs().SetInt("LevelBestScore:GroupID2LevelID1", c.stored);
        GameLevel level;
        level.m_myGroupID = 2;
        level.m_levelInGroupID = 1;
        level.LoadData();
        // Taken after the row's own SetInt, which counts as a write too; the difference then
        // belongs to SetBestScore alone.
        const int writesBefore = prefs->writes;
        EXPECT_EQ(level.SetBestScore(c.offered), c.beaten);
        EXPECT_EQ(level.bestScore(), c.after);
        EXPECT_EQ(engine->prefs().GetInt("LevelBestScore:GroupID2LevelID1", 0), c.after);
        EXPECT_EQ(prefs->writes - writesBefore, c.beaten ? 1 : 0);
    }
}

TEST(GameLevelStars, GetStarScoreAnswersOneToThreeAndZeroOutside) {
    GameLevel level;
    // Stars count from 1 and the list from 0, so star 2 reads entry 1, which is 25. Star 0 and
    // star 4 fall just outside the list and must give 0 rather than read past it.
    level.starScores = {10, 25, 40};
    const std::vector<std::pair<int, int>> cases = {{0, 0}, {1, 10}, {2, 25}, {3, 40}, {4, 0}, {-1, 0}};
    for (const auto& [star, score] : cases) EXPECT_EQ(level.GetStarScore(star), score) << "star " << star;
}

TEST_F(GameLevelProgress, UnlockStoresTrueAndTheFlagFollowsOnTheNextLoad) {
    // Group 0 has two levels and group 1 has one, so the three unlocks below meet a step inside a
    // group, a step into the next group and the end.
    auto manager = Chapters({2, 1});
    auto first = manager->GetGroup(0)->GetLevel(0);
    auto second = manager->GetGroup(0)->GetLevel(1);
    auto nextChapter = manager->GetGroup(1)->GetLevel(0);

    // The write goes under the next level's key, not under the key of the level it is called on.
    first->UnlockNextLevel();
    EXPECT_EQ(engine->prefs().GetString("LevelUnlock:GroupID0LevelID1"), "True");
    EXPECT_FALSE(second->m_isPlayerUnlock) << "the flag waits for LoadData";
    second->LoadData();
    EXPECT_TRUE(second->isUnlock());

    second->UnlockNextLevel();
    EXPECT_EQ(engine->prefs().GetString("LevelUnlock:GroupID1LevelID0"), "True") << "into the next chapter";
    nextChapter->LoadData();
    EXPECT_TRUE(nextChapter->isUnlock());

    const int writes = prefs->writes;
    nextChapter->UnlockNextLevel();  // the very last level: nothing comes after it
    EXPECT_EQ(prefs->writes, writes);
}

// A level with a premise takes its answer from the premise, and so on up to a level that has none.
// Unlocks saved for the middle or the tail therefore do not count, and the head's two ways of
// being unlocked each open the whole chain.
TEST_F(GameLevelProgress, APremiseChainIsUnlockedExactlyWhenItsFirstLevelIs) {
    // head <- middle <- tail: tail follows middle, which follows head.
    struct Case {
        const char* name;
        bool headDesigner;
        bool headStored;
        bool middleStored;
        bool tailStored;
        bool tailUnlocked;
    };
    const std::vector<Case> cases = {
        {"nothing unlocked", false, false, false, false, false},
        {"head unlocked in the data", true, false, false, false, true},
        {"head unlocked by play", false, true, false, false, true},
        {"only the middle unlocked by play", false, false, true, false, false},
        {"only the tail itself unlocked by play", false, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->prefs().DeleteAll();
        auto head = std::make_shared<GameLevel>();
        auto middle = std::make_shared<GameLevel>();
        auto tail = std::make_shared<GameLevel>();
        // Each level needs its own place, or all three would share one preference key and the
        // stored rows could not be told apart.
        for (int i = 0; auto* l : {head.get(), middle.get(), tail.get()}) l->m_levelInGroupID = i++;
        head->m_isUnlock = c.headDesigner;
        middle->m_unlockPremise = head;
        tail->m_unlockPremise = middle;
        if (c.headStored) engine->prefs().SetString("LevelUnlock:GroupID0LevelID0", "True");
        if (c.middleStored) engine->prefs().SetString("LevelUnlock:GroupID0LevelID1", "True");
        if (c.tailStored) engine->prefs().SetString("LevelUnlock:GroupID0LevelID2", "True");
        // Loading the tail alone is deliberate: middle and head are left for isUnlock to load.
        tail->LoadData();
        // The premises' saved data is read on the way, without anyone loading them first.
        EXPECT_EQ(tail->isUnlock(), c.tailUnlocked);
        // The head's flag can only be right if the walk reached it and loaded it.
        EXPECT_EQ(head->m_isPlayerUnlock, c.headStored);
    }
}

// Following premises must end even when they form a circle, and the answer is then locked. In the
// third row level 0 leads to 1, 2 and back to 1, so the walk never returns to its start; watching
// for the starting level alone would not stop it.
TEST_F(GameLevelProgress, APremiseLoopReadsLockedEndsAndIsReportedOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> premises;  // level -> its premise
    };
    const std::vector<Case> cases = {
        {"a level is its own premise", {{0, 0}}},
        {"two levels wait for each other", {{0, 1}, {1, 0}}},
        {"the chain runs into a loop further on", {{0, 1}, {1, 2}, {2, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<GameLevel>> levels;
        for (int i = 0; i < 3; ++i) {
            levels.push_back(std::make_shared<GameLevel>());
            levels.back()->m_levelInGroupID = i;
            levels.back()->m_levelName = "loop " + std::to_string(i);
            levels.back()->m_isUnlock = true;  // unlocked in the data, yet the loop wins
        }
        for (const auto& [level, premise] : c.premises) levels[level]->m_unlockPremise = levels[premise];
        // A new capture for each row, so the count below holds only this row's messages.
        test::LogCapture log;
        EXPECT_FALSE(levels[0]->isUnlock());
        // The second call must give the same answer without logging again, so one error covers
        // both.
        EXPECT_FALSE(levels[0]->isUnlock());
        EXPECT_EQ(log.Count(spdlog::level::err, "loop"), 1u);
    }
}

// Only the group directly after the current one is tried. From the single level of group 1 the
// walk meets the empty group 2 and ends there, though group 3 still has levels.
TEST_F(GameLevelProgress, GetNextLevelWalksOnThroughTheChapters) {
    // Groups: two levels, one level, none, two levels.
    auto manager = Chapters({2, 1, 0, 2});
    struct Case {
        const char* name;
        int group, index;
        // Group and place of the expected level; empty where there is none.
        std::optional<std::pair<int, int>> next;
    };
    const std::vector<Case> cases = {
        {"within a group", 0, 0, std::pair{0, 1}},
        {"last of a group into the next group's first", 0, 1, std::pair{1, 0}},
        {"the next group is empty", 1, 0, std::nullopt},
        {"within the last group", 3, 0, std::pair{3, 1}},
        {"the last level of the last group", 3, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto next = manager->GetGroup(c.group)->GetLevel(c.index)->GetNextLevel();
        if (!c.next) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        // Shared pointers compare by address, so this asks for the very same level and not one
        // with equal fields.
        EXPECT_EQ(next, manager->GetGroup(c.next->first)->GetLevel(c.next->second));
    }

    GameLevel loose;  // no manager: a battle level
    EXPECT_EQ(loose.GetNextLevel(), nullptr);
    GameLevel strayed;
    strayed.m_levelManager = manager.get();
    // The manager has groups 0 to 3, so these lie just below, just above and far beyond the range;
    // each must give null instead of an index out of bounds.
    for (int group : {-1, 4, 99}) {
        strayed.m_myGroupID = group;
        EXPECT_EQ(strayed.GetNextLevel(), nullptr) << "group " << group;
    }
}

TEST(GameLevelScenes, TheLevelsOwnSceneThenItsGroupsThenNothing) {
    GameLevelManager manager;
    // Group 0 names a scene and group 1 leaves it empty, which makes index 2 the first one past
    // the end.
    manager.AddGroup()->m_sceneName = "Scene02";
    manager.AddGroup()->m_sceneName = "";
    struct Case {
        const char* name;
        bool withManager;
        int group;
        const char* levelScene;
        // The group's scene is expected separately because groupSceneName ignores the level's own:
        // in the first row it still says "Scene02" while loadSceneName gives "Scene07".
        const char* groupScene;
        const char* loadScene;
    };
    const std::vector<Case> cases = {
        {"own scene wins", true, 0, "Scene07", "Scene02", "Scene07"},
        {"the group's scene", true, 0, "", "Scene02", "Scene02"},
        {"both empty", true, 1, "", "", ""},
        {"group index past the end", true, 2, "", "", ""},
        {"negative group index", true, -1, "", "", ""},
        {"no manager", false, 0, "", "", ""},
        {"no manager but its own scene", false, 0, "Scene03", "", "Scene03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameLevel level;
        // Without a manager there is no group to ask, so a level's own scene is all that
        // loadSceneName can return; with that empty too, the result is an empty string.
        level.m_levelManager = c.withManager ? &manager : nullptr;
        level.m_myGroupID = c.group;
        level.m_sceneName = c.levelScene;
        EXPECT_EQ(level.groupSceneName(), c.groupScene);
        EXPECT_EQ(level.loadSceneName(), c.loadScene);
    }
}
