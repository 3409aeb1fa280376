/*
 * Checks how level groups keep their ordered lists and how a manager owns and finds those groups.
 * Groups hand out shared levels by index and answer null outside the list, and a group's unlock
 * state comes from its first level, which reads saved progress from the engine's preferences.
 * Levels point back to their manager, and since shared ownership can keep a level alive longer
 * than that manager, the last test follows one past the manager's end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

using namespace vantor;

namespace {

// Only the place within the group is set; tests that need a group number or a manager add them
// themselves.
std::shared_ptr<GameLevel> Level(int index) {
    auto level = std::make_shared<GameLevel>();
    level->m_levelInGroupID = index;
    return level;
}

}  // namespace

TEST(GameLevelGroup, GetLevelAnswersInsideTheListOnly) {
    GameLevelGroup group;
    auto a = Level(0), b = Level(1);
    group.AddLevel(a);
    group.AddLevel(b);
    const std::vector<std::pair<int, std::shared_ptr<GameLevel>>> cases = {{0, a}, {1, b}, {2, nullptr}, {-1, nullptr}};
    for (const auto& [index, want] : cases) EXPECT_EQ(group.GetLevel(index), want) << "index " << index;
}

TEST(GameLevelGroup, EditingToolsAddOnceAndRemoveWhatIsThere) {
    GameLevelGroup group;
    auto a = Level(0), b = Level(1), c = Level(2), stranger = Level(9);
    group.AddLevel(a);
    group.AddLevel(b);
    group.AddLevel(a);        // already there
    group.AddLevel(nullptr);  // nothing to add
    group.AddLevel(c);
    // Five calls leave three levels: the repeated one and the null are ignored.
    ASSERT_EQ(group.levelCount(), 3);

    group.RemoveLevel(stranger);  // not in the group
    group.RemoveLevelAt(3);       // past the end
    group.RemoveLevelAt(-1);
    // Comparing the whole list also shows that the three calls without a target left the order
    // alone.
    EXPECT_EQ(group.m_levels, (std::vector<std::shared_ptr<GameLevel>>{a, b, c}));

    // Removal closes the gap, so c moves from index 2 to 1.
    group.RemoveLevelAt(1);
    EXPECT_EQ(group.m_levels, (std::vector<std::shared_ptr<GameLevel>>{a, c}));
    group.RemoveLevel(a);
    EXPECT_EQ(group.m_levels, (std::vector<std::shared_ptr<GameLevel>>{c}));
}

TEST(GameLevelGroup, IsUnlockAsksItsFirstLevelAfresh) {
    struct Case {
        const char* name;
        int levels;
        bool firstInData;
        bool firstStored;
        bool secondStored;
        bool unlocked;
    };
    const std::vector<Case> cases = {
        {"empty group", 0, false, false, false, false},
        {"first level locked", 2, false, false, true, false},
        {"first level unlocked in the data", 2, true, false, false, true},
        {"first level unlocked by play", 2, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        GameLevelGroup group;
        group.m_ID = 1;
        for (int i = 0; i < c.levels; ++i) {
            auto level = Level(i);
            // The group number is part of the preference key, so it has to be 1 to match the keys
            // stored below.
            level->m_myGroupID = 1;
            group.AddLevel(level);
        }
        // An empty group has no level 0 to write to.
        if (c.levels > 0) group.GetLevel(0)->m_isUnlock = c.firstInData;
        if (c.firstStored) engine.prefs().SetString("LevelUnlock:GroupID1LevelID0", "True");
        // Set in the row where the first level is locked, to show that a later level's unlock does
        // not open the group.
        if (c.secondStored) engine.prefs().SetString("LevelUnlock:GroupID1LevelID1", "True");
        // Nobody has loaded the first level: the group must.
        EXPECT_EQ(group.isUnlock(), c.unlocked);
    }
}

TEST(GameLevelManager, GroupsAreFoundByIndexAndNamedForTheList) {
    GameLevelManager manager;
    GameLevelGroup* a = manager.AddGroup();
    a->name = "A";
    GameLevelGroup* unnamed = manager.AddGroup();
    ASSERT_EQ(manager.groupCount(), 2);
    EXPECT_EQ(a->m_levelManager, &manager);
    // The second group added gets ID 1, its index in the list at that moment.
    EXPECT_EQ(unnamed->m_ID, 1);

    // An empty name is listed as "Unnamed"; the group itself keeps its index.
    EXPECT_EQ(manager.groupNames(), (std::vector<std::string>{"A", "Unnamed"}));
    EXPECT_EQ(manager.GetGroup(0), a);
    EXPECT_EQ(manager.GetGroup(1), unnamed);
    EXPECT_EQ(manager.GetGroup(2), nullptr);
    EXPECT_EQ(manager.GetGroup(-1), nullptr);

    // A group that was never added is recognised as foreign, and the count stays at 2.
    GameLevelGroup other;
    manager.RemoveGroup(&other);  // not one of ours
    EXPECT_EQ(manager.groupCount(), 2);
    // The pointer a is not used after this call, while unnamed has to remain valid although its
    // index drops from 1 to 0.
    manager.RemoveGroup(a);
    EXPECT_EQ(manager.groupNames(), (std::vector<std::string>{"Unnamed"}));
    EXPECT_EQ(manager.GetGroup(0), unnamed) << "the other group stays where it was in memory";
}

TEST(GameLevelManager, LevelsThatOutliveTheirManagerReadAsHavingNone) {
    std::shared_ptr<GameLevel> kept;
    {
        GameLevelManager manager;
        GameLevelGroup* group = manager.AddGroup();
        group->m_sceneName = "Scene01";
        for (int i = 0; i < 2; ++i) {
            auto level = Level(i);
            level->m_levelManager = &manager;
            group->AddLevel(level);
        }
        // This shared pointer is what keeps the level alive after the manager and its group are
        // gone.
        kept = group->GetLevel(0);
        // Both lookups must work while the manager exists, otherwise the empty answers below would
        // prove nothing.
        ASSERT_EQ(kept->loadSceneName(), "Scene01");
        ASSERT_NE(kept->GetNextLevel(), nullptr);
    }
    // The level's link to its manager is a plain pointer, so it has to be cleared when the manager
    // goes; the two calls below would otherwise follow it into freed memory.
    EXPECT_EQ(kept->m_levelManager, nullptr);
    EXPECT_EQ(kept->GetNextLevel(), nullptr);
    EXPECT_EQ(kept->loadSceneName(), "");
}
