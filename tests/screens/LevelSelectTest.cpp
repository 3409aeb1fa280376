// The level select over a small manager: icons, stars, locks, the marker and the info panel.
#include <gtest/gtest.h>

#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/UI_GameLevelInfo.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {
namespace {

// Holds two groups of six levels and an info panel. A test sets locks and stars on the manager
// first and then calls Build, because the list draws its icons from the state it finds on waking.
struct LevelSelect : ::testing::Test {
    // Declared first, so it exists before the other members and is destroyed after them.
    // GameObject::Create and the icon template rely on a current engine.
    Engine engine;
    GameLevelManager manager;
    // One picture per star count, so n stars use index n - 1.
    std::vector<std::shared_ptr<Sprite>> starSprites{std::make_shared<Sprite>("one", nullptr, Rect{}),
                                                     std::make_shared<Sprite>("two", nullptr, Rect{}),
                                                     std::make_shared<Sprite>("three", nullptr, Rect{})};
    // Borrowed from the engine's world. It has to be pointed at a new panel after a scene load.
    UI_GameLevelInfo* info = nullptr;

    void SetUp() override {
        int id = 0;
        for (int g = 0; g < 2; ++g) {
            GameLevelGroup* group = manager.AddGroup();
            for (int i = 0; i < 6; ++i) {
                auto level = std::make_shared<GameLevel>();
                // Ids run on across the groups, 0 to 5 and then 6 to 11, while m_levelInGroupID
                // starts again at 0 in each. The two must not be mixed up when looking up a level.
                level->m_levelID = id++;
                level->m_myGroupID = g;
                level->m_levelInGroupID = i;
                level->starScores = {10 * (i + 1), 20 * (i + 1), 30 * (i + 1)};
                // Just the very first level starts open; tests open others through Unlock.
                level->m_isUnlock = g == 0 && i == 0;
                group->AddLevel(level);
            }
        }
        GameObject* panel = GameObject::Create("LevelInfo");
        info = panel->AddComponent<UI_GameLevelInfo>();
        // The texts are attached before the tick below, while the panel is still active, so they
        // are in place when it is shown later.
        info->levelName = engine.world().CreateGameObject("Name", panel->transform())->AddComponent<Text>();
        for (auto& score : info->starScoreText)
            score = engine.world().CreateGameObject("Score", panel->transform())->AddComponent<Text>();
        engine.Tick(1.0 / 30);  // the panel hides itself
    }

    // Builds an icon by code in place of a loaded prefab. The sprites are captured by value, so
    // the template does not depend on the fixture. Number and stars hang under unlockUI, so hiding
    // that one object hides both on a locked level.
    Prefab IconTemplate() {
        auto sprites = starSprites;
        return Prefab{"LevelIcon", [sprites](Transform* parent) {
                          World& world = Engine::current().world();
                          GameObject* go = world.CreateGameObject("LevelIcon", parent);
                          go->AddComponent<Image>();
                          auto* button = go->AddComponent<GUI_Button>();
                          auto* icon = go->AddComponent<UI_GameLevel_LevelIcon>();
                          icon->button = button;
                          icon->unlockUI = world.CreateGameObject("Unlock", go->transform());
                          icon->lockUI = world.CreateGameObject("Lock", go->transform());
                          icon->levelText = world.CreateGameObject("Number", icon->unlockUI->transform())->AddComponent<Text>();
                          icon->starLevel = world.CreateGameObject("Stars", icon->unlockUI->transform())->AddComponent<Image>();
                          icon->starLevelSprite = sprites;
                          return go;
                      }};
    }

    // The object is inactive while its fields are filled, so the list wakes with its manager, icon
    // template and marker in place. Activated earlier, it would have nothing to build from.
    UI_GameLevelListUI* Build() {
        GameObject* go = GameObject::Create("LevelList");
        go->SetActive(false);
        auto* list = go->AddComponent<UI_GameLevelListUI>();
        list->levelManager = &manager;
        list->levelIcon = IconTemplate();
        list->levelRoot = engine.world().CreateGameObject("Group0", go->transform())->transform();
        // Captures the object pointer by value because the function outlives this call. The first
        // group uses the ready-made levelRoot, and further groups get their root here.
        list->makeGroupRoot = [go](int g) {
            return Engine::current().world().CreateGameObject("Group" + std::to_string(g), go->transform())->transform();
        };
        list->lastFlash = engine.world().CreateGameObject("Marker", go->transform())->transform();
        go->SetActive(true);
        return list;
    }
    // The index counts icons, not children, so other objects under the root do not shift it. Both
    // arguments must be in range, as neither subscript is checked.
    UI_GameLevel_LevelIcon* Icon(UI_GameLevelListUI* list, int group, int index) {
        Transform* root = list->groupRoots()[static_cast<std::size_t>(group)].get();
        // The marker may sit in front of an icon's parts, never among the icons themselves.
        std::vector<UI_GameLevel_LevelIcon*> icons;
        for (std::size_t i = 0; i < root->childCount(); ++i)
            if (auto* icon = root->GetChild(i)->gameObject()->GetComponent<UI_GameLevel_LevelIcon>()) icons.push_back(icon);
        return icons[static_cast<std::size_t>(index)];
    }
};

TEST_F(LevelSelect, IconsShowNumbersStarsAndLocksAndTheMarkerSitsOnTheLastOpenLevel) {
    GameLevelGroup* first = manager.GetGroup(0);
    // Starts at 1 because level 0 is open already. Levels 0 to 4 are then open and 5 is locked, so
    // the marker belongs on index 4.
    for (int i = 1; i < 5; ++i) first->GetLevel(i)->Unlock();
    first->GetLevel(1)->SetStar(2);
    UI_GameLevelListUI* list = Build();
    ASSERT_EQ(list->groupRoots().size(), 2u);

    UI_GameLevel_LevelIcon* twoStars = Icon(list, 0, 1);
    EXPECT_EQ(twoStars->levelText->text(), "2");
    EXPECT_TRUE(twoStars->starLevel->gameObject()->activeSelf());
    EXPECT_EQ(twoStars->starLevel->sprite(), starSprites[1]);
    EXPECT_FALSE(Icon(list, 0, 0)->starLevel->gameObject()->activeSelf()) << "no stars yet: no star picture";

    UI_GameLevel_LevelIcon* locked = Icon(list, 0, 5);
    EXPECT_FALSE(locked->unlockUI->activeSelf());
    EXPECT_TRUE(locked->lockUI->activeSelf());
    EXPECT_TRUE(locked->button->isGray());

    EXPECT_EQ(list->lastUnlockIcon.get(), Icon(list, 0, 4));
    EXPECT_EQ(list->lastFlash->parent(), Icon(list, 0, 4)->transform());
    EXPECT_EQ(list->lastFlash->GetSiblingIndex(), 0u) << "beneath the icon's own parts";
    // Group 1 has no open level here, so the furthest group reached is still 0.
    EXPECT_EQ(UI_GameLevelListUI::unlockGroupID, 0);
}

TEST_F(LevelSelect, ALockedLevelIgnoresTheTapAndAnOpenOneShowsItsStarScores) {
        // Opens a level in the second group while most of the first stays locked. unlockGroupID
        // must still become 1, so it follows the last open level and not an unbroken run.
        manager.GetGroup(1)->GetLevel(0)->Unlock();
    UI_GameLevelListUI* list = Build();
    EXPECT_EQ(UI_GameLevelListUI::unlockGroupID, 1);
    Icon(list, 0, 3)->button->onClick.Raise();
    EXPECT_FALSE(info->gameObject()->activeSelf());

    UI_GameLevel_LevelIcon* open = Icon(list, 1, 0);
    open->button->onClick.Raise();
    ASSERT_TRUE(info->gameObject()->activeSelf());
    // The level's id is 6, the first after group 0's six levels, and the title shows it plus one.
    // Its star scores start at 10 because they depend on the place within the group.
    EXPECT_EQ(info->levelName->text(), "Level:7");
    EXPECT_EQ(info->starScoreText[0]->text(), "10");
    EXPECT_EQ(info->starScoreText[2]->text(), "30");
    EXPECT_EQ(list->lastFlash->parent(), open->transform());
}

TEST_F(LevelSelect, PlayStartsTheChosenLevelOnItsRangeOrTheFirstOne) {
    engine.scenes().Register("Scene01", [](Engine&, const Scene&) {});
    engine.scenes().Register("Scene02", [](Engine&, const Scene&) {});
    // Both flags are set beforehand, so finding them false after PlayButton_OnClick shows that
    // starting a level cleared them.
    GameController::Is2playerBattle = true;
    GameController::IsonlinebotBattle = true;
    struct Case {
        std::string scene;
        const char* loaded;
    };
    for (const Case& c : {Case{"", "Scene01"}, Case{"Scene02", "Scene02"}}) {
        auto level = manager.GetGroup(0)->GetLevel(0);
        level->m_sceneName = c.scene;
        info->ShowInfo(level);
        info->PlayButton_OnClick(nullptr);
        // The click requests the scene; the tick gives the load a chance to finish before the
        // active scene is read.
        engine.Tick(1.0 / 30);
        EXPECT_EQ(engine.scenes().GetActiveScene().name, c.loaded);
        EXPECT_EQ(GameController::selectedLevel, level);
        EXPECT_FALSE(GameController::Is2playerBattle || GameController::IsonlinebotBattle)
            << "a bot battle's flags do not follow into a level";
        // The scene change takes the old panel with it, so the next pass needs a new one and info
        // must point to it. This one has no texts wired, so ShowInfo also has to cope with unset
        // fields.
        GameObject* panel = GameObject::Create("LevelInfo");
        info = panel->AddComponent<UI_GameLevelInfo>();
    }
    // The selection is static and outlives the fixture. Clearing it releases the level and keeps
    // it from reaching later tests.
    GameController::selectedLevel.reset();
}

}  // namespace
}  // namespace vantor
