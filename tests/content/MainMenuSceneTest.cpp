// The main menu as the game boots into it: the game's scene table and shipped data on a
// headless engine, driven by taps in canvas units.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/GameContent.h"
#include "content/MainMenuScene.h"
#include "content/SceneTable.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameLevel_LevelIcon.h"
#include "targets/GameLevel.h"

using namespace vantor;

namespace {

const std::filesystem::path kResources{VANTOR_RESOURCE_DIR};

// The engine is a member, so it outlives TearDown: content is unloaded while the engine still
// exists. SetUp puts content, resource loader and scene table in place before the Boot scene is
// loaded.
struct MainMenu : ::testing::Test {
    Engine engine;
    void SetUp() override {
        ASSERT_FALSE(GameContent::Load(kResources / "Data"));
        engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        RegisterGameScenes(engine.scenes());
        engine.prefs().SetInt("challengebtn", 1);  // the welcome page was seen: the menu is clear
        engine.scenes().LoadScene("Boot");
        Frames(40);  // the boot's one-second splash, then the menu
    }
    void TearDown() override {
        // The chosen level is a static that would carry over into the next test. It is released
        // before the content it came from is unloaded.
        GameController::selectedLevel.reset();
        GameContent::Unload();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(1.0 / 30);
    }
    // Press and release are queued in separate frames, so the interface sees the finger down
    // before it lifts. The two frames after the release let the tap take effect before the caller
    // checks anything.
    void Tap(Vector2 p) {  // window pixels
        engine.input().QueuePointerDown(p);
        Frames(1);
        engine.input().QueuePointerUp(p);
        Frames(2);
    }
    // The centre of an object's rect in window pixels.
    Vector2 Centre(GameObject* go) {
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle: (100, 200) and
        // (300, 260) give (200, 230).
        const auto corners = go->GetComponent<RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // A failed assertion here leaves only this helper, and the calling test runs on. Visibility is
    // not checked: a hidden object still gets a tap at its position, which lands on whatever is
    // shown there.
    void TapObject(GameObject* go) {
        ASSERT_NE(go, nullptr);
        Tap(Centre(go));
    }
    GameObject* Find(std::string_view path) { return engine.world().Find(path); }
    std::string scene() { return engine.scenes().GetActiveScene().name; }
};

// Null means either hidden or not found, so a test that expects a closed panel depends on the path
// being spelled correctly.
GameObject* Active(Engine& engine, std::string_view path) {
    GameObject* go = engine.world().Find(path);
    return go && go->activeInHierarchy() ? go : nullptr;
}

// Looks at direct children only and keeps their order, which lets the tests use an icon's index as
// the level's index within its chapter.
std::vector<UI_GameLevel_LevelIcon*> Icons(Transform* grid) {
    std::vector<UI_GameLevel_LevelIcon*> icons;
    for (std::size_t i = 0; i < grid->childCount(); ++i)
        if (auto* icon = grid->GetChild(i)->gameObject()->GetComponent<UI_GameLevel_LevelIcon>()) icons.push_back(icon);
    return icons;
}

TEST_F(MainMenu, BootOpensTheMenuWithTheProfilesNameCoinsAndRankOnTheTopBar) {
    ASSERT_EQ(scene(), "Level");
    const PlayerDataManager& profile = PlayerDataManager::inter();
    // Without this, an empty label would match an empty name and the next check would prove
    // nothing.
    ASSERT_FALSE(profile.ProfileName().empty());
    EXPECT_EQ(Find("TopBar/Name/Text")->GetComponent<Text>()->text(), profile.ProfileName());
    EXPECT_EQ(Find("TopBar/Coins/Gold/Text")->GetComponent<Text>()->text(), std::to_string(profile.gold()));
    // The label's raw text is compared, colour markup included, so a change of colour or spacing
    // fails here too.
    EXPECT_EQ(Find("TopBar/Rank/Text")->GetComponent<Text>()->text(),
              "RANK <color=orange>" + std::to_string(profile.Rank()) + "</color>");
    EXPECT_NE(Active(engine, "LevelSelect"), nullptr) << "the levels tab is the first one shown";
    for (const char* closed : {"LevelInfo", "ExitPanel", "TutorialPanel", "RatePanel", "SettingsPanel", "TipsPanel"})
        EXPECT_EQ(Active(engine, closed), nullptr) << closed;
}

TEST_F(MainMenu, TheLevelTabListsEveryChapterWithOnlyTheFirstLevelOpen) {
    GameLevelManager* manager = GameContent::current()->levels().manager();
    Handle<UI_GameLevelListUI> list = UI_GameLevelListUI::instance();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->groupRoots().size(), static_cast<std::size_t>(manager->groupCount()));
    for (int g = 0; g < manager->groupCount(); ++g) {
        SCOPED_TRACE(g);
        const auto icons = Icons(list->groupRoots()[static_cast<std::size_t>(g)].get());
        ASSERT_EQ(icons.size(), manager->GetGroup(g)->m_levels.size());
        for (std::size_t i = 0; i < icons.size(); ++i) {
            // On a fresh profile a single icon is open: the first level of the first chapter. The
            // first levels of later chapters are locked as well.
            const bool open = g == 0 && i == 0;
            // activeSelf reads the icon's own flags, so the result does not depend on whether the
            // chapter around it is currently shown.
            EXPECT_EQ(icons[i]->unlockUI->activeSelf(), open) << i;
            EXPECT_EQ(icons[i]->lockUI->activeSelf(), !open) << i;
            EXPECT_EQ(icons[i]->button->isGray(), !open) << i;
        }
    }
    // The marker is attached to the icon it highlights, so its parent tells which level it points
    // at.
    EXPECT_EQ(list->lastFlash->parent(), Icons(list->groupRoots()[0].get())[0]->transform()) << "the marker";
    EXPECT_EQ(Icons(list->groupRoots()[0].get())[0]->levelText->text(), "1");
}

TEST_F(MainMenu, TappingLevelOneOpensItsInfoAndPlayLoadsItsRangeWhileALockedLevelDoesNothing) {
    Handle<UI_GameLevelListUI> list = UI_GameLevelListUI::instance();
    ASSERT_TRUE(list);
    const auto icons = Icons(list->groupRoots()[0].get());
    // The locked level is tapped first, while the info panel is still closed; once level one had
    // opened it, this tap could no longer be shown to do nothing.
    TapObject(icons[1]->gameObject());
    EXPECT_EQ(Active(engine, "LevelInfo"), nullptr) << "locked";
    EXPECT_EQ(list->lastFlash->parent(), icons[0]->transform());

    TapObject(icons[0]->gameObject());
    ASSERT_NE(Active(engine, "LevelInfo"), nullptr);
    EXPECT_EQ(Find("LevelInfo/Panel/Ribbon/TitleArea/Title")->GetComponent<Text>()->text(), "Level:1");
    const auto& level = GameContent::current()->levels().manager()->GetGroup(0)->m_levels[0];
    // The panel's score is the threshold for the first star, read from the level itself so that
    // retuned data does not break the test.
    EXPECT_EQ(Find("LevelInfo/Panel/StarRow/Score/Text")->GetComponent<Text>()->text(),
              std::to_string(level->GetStarScore(1)));

    TapObject(Find("LevelInfo/Panel/PlayButton"));
    Frames(2);
    EXPECT_EQ(scene(), "Scene01");
    // Play must hand the match the same level object that the content holds, which the static
    // carries across the scene change.
    EXPECT_EQ(GameController::selectedLevel, level);
}

TEST_F(MainMenu, TheBackKeyWithNothingOpenAsksBeforeQuittingAndNoKeepsTheGame) {
    // Twelve frames are 0.4 s. With a shorter wait, a following press could be swallowed and the
    // open and close steps below would get out of step.
    auto back = [&] {
        engine.input().QueueBackKey();
        Frames(12);  // past the key's debounce
    };
    back();
    ASSERT_NE(Active(engine, "ExitPanel"), nullptr);
    TapObject(Find("ExitPanel/Panel/NoButton"));
    EXPECT_EQ(Active(engine, "ExitPanel"), nullptr);
    EXPECT_FALSE(engine.application().quitRequested);

    // The first press opens the notice and the second hides it, so a third is needed to bring it
    // back for the Yes button.
    back();
    back();
    EXPECT_EQ(Active(engine, "ExitPanel"), nullptr) << "a second press hides it again";
    back();
    TapObject(Find("ExitPanel/Panel/YesButton"));
    // Quitting only raises a flag here, so the test can read it after the tap.
    EXPECT_TRUE(engine.application().quitRequested);
}

TEST_F(MainMenu, TheBackKeyClosesAnOpenPurchaseConfirmationWithoutAskingToQuit) {
    UI_PurchaseConfirm* confirm = UI_PurchaseConfirm::instance().get();
    ASSERT_NE(confirm, nullptr);
    bool bought = false;
    // The callback holds a reference to the local flag, so it must not be called after this test
    // returns. Only a confirmed purchase may set it.
    confirm->Open(nullptr, "Purchase", [&] { bought = true; });
    Frames(2);
    ASSERT_TRUE(confirm->isOpen());
    engine.input().QueueBackKey();
    Frames(12);
    EXPECT_FALSE(confirm->isOpen());
    EXPECT_FALSE(bought) << "backing out buys nothing";
    EXPECT_EQ(Active(engine, "ExitPanel"), nullptr) << "the exit notice stays down behind a closed panel";
}

TEST_F(MainMenu, EachOtherTabShowsItsScreenAndTheLevelsTabComesBack) {
    struct Case {
        const char* tab;
        const char* screen;
    };
    // The levels tab comes last because it is the one shown at the start: reaching it from the
    // store proves that it comes back.
    const Case cases[] = {{"TabBar/Tab_About", "Achievements"},
                          {"TabBar/Tab_Battle", "BattleLobby"},
                          {"TabBar/Tab_Arsenal", "ArsenalScreen"},
                          {"TabBar/Tab_Store", "StoreScreen"},
                          {"TabBar/Tab_GameLevel", "LevelSelect"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        TapObject(Find(c.tab));
        Frames(10);
        // All five screens are checked after each tap, so the chosen one must be visible and the
        // other four hidden. The test tells them apart by address, which works only while both
        // loops take their cases by reference.
        for (const Case& other : cases)
            EXPECT_EQ(Active(engine, other.screen) != nullptr, &other == &c) << other.screen;
    }
}

TEST_F(MainMenu, SettingsOpensItsPanelAndTheBackKeyClosesIt) {
    TapObject(Find("TopBar/SettingsButton"));
    ASSERT_NE(Active(engine, "SettingsPanel"), nullptr);
    engine.input().QueueBackKey();
    // Two frames are enough, as no second press follows that would have to wait out the debounce.
    Frames(2);
    EXPECT_EQ(Active(engine, "SettingsPanel"), nullptr);
    EXPECT_EQ(Active(engine, "ExitPanel"), nullptr) << "closing a panel is all the key does";
}

}  // namespace
