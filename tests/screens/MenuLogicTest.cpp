// The menu's logic without its art: tips, tutorial pages, the back key, the rate prompt's
// countdown and the top bar's rank-up rule.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "support/SavedProfileTest.h"
#include "support/TempDir.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/PanelsManager.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_RateUs.h"
#include "screens/UI_TipsUI.h"
#include "screens/UI_TutorialPanel.h"

namespace vantor {
namespace {

// Fixture for the menu tests, on top of the saved-profile fixture that supplies the engine, the
// profile and Restart().
struct Menu : test::SavedProfileTest {
    void Seconds(double s) {
        // Rounds to the nearest of 32 frames a second: 0.35 s is 11.2 frames and runs 11, or 0.344
        // s, which is still longer than the back key's 0.3 s.
        for (int i = 0, n = static_cast<int>(s * 32 + 0.5); i < n; ++i) engine->Tick(1.0 / 32);
    }

    // The panel manager with nine plain panels and an exit notice, all closed.
    PanelsManager* Panels() {
        GameObject* go = GameObject::Create("PanelsManager");
        // Kept inactive until the panels and the exit notice are assigned, so the manager does not
        // wake with its fields empty.
        go->SetActive(false);
        auto* manager = go->AddComponent<PanelsManager>();
        for (int i = 0; i < 9; ++i) {
            GameObject* panel = GameObject::Create("Panel" + std::to_string(i));
            panel->SetActive(false);
            // Only the tutorial slot gets its real component; the other panels are bare objects
            // whose active flag is what the tests look at.
            if (i == PanelsManager::kTutorialPanel) panel->AddComponent<UI_TutorialPanel>();
            manager->panels.emplace_back(panel);
        }
        GameObject* exit = GameObject::Create("Exit");
        exit->SetActive(false);
        manager->Exitpanel = exit;
        go->SetActive(true);
        return manager;
    }
    void Back() {
        // The press is queued first and the tick after it lets the manager see it, so each Back()
        // also costs one frame.
        engine->input().QueueBackKey();
        engine->Tick(1.0 / 32);
    }
};

TEST_F(Menu, ATipReturnsToTheRestingTextAndANewTipIsNotCutShort) {
    GameObject* go = GameObject::Create("Tips");
    GameObject* label = engine->world().CreateGameObject("Text", go->transform());
    label->AddComponent<Text>();
    auto* tips = go->AddComponent<UI_TipsUI>();
    // The tip object was active when the component was added, so the component itself must have
    // put it away.
    EXPECT_FALSE(go->activeSelf());
    tips->Show("Not enough coins for this rifle");
    EXPECT_TRUE(go->activeSelf());
    Seconds(1.0);
    tips->Show("Copied");
    // The text goes back to rest 2 s after a tip. Were the first tip's timer still running, it
    // would have wiped "Copied" one second after it appeared, and this check at 1.5 s would see
    // that.
    Seconds(1.5);  // 2.5 s after the first tip, 1.5 s after the second
    EXPECT_EQ(tips->text->text(), "Copied");
    Seconds(0.5);
    EXPECT_EQ(tips->text->text(), UI_TipsUI::kRestingText);
}

TEST_F(Menu, EachTutorialPageShowsItsPictureAndIsRememberedAsShown) {
    GameObject* go = GameObject::Create("Tutorial");
    auto* tutorial = go->AddComponent<UI_TutorialPanel>();
    auto image = [&](const char* name) {
        GameObject* i = engine->world().CreateGameObject(name, go->transform());
        return i->AddComponent<Image>();
    };
    tutorial->challenge = image("Challenge");
    tutorial->achievement = image("Achievement");
    tutorial->shop = image("Shop");
    tutorial->title = engine->world().CreateGameObject("Title", go->transform())->AddComponent<Text>();
    // One row per page: its id, its title, the preference that remembers it and the picture it
    // shows.
    struct Case {
        int id;
        const char* title;
        const char* key;
        Image* shown;
    };
    for (const Case& c : {Case{1, "Welcome", "challengebtn", tutorial->challenge.get()},
                          Case{2, "Reward", "achievementbtn", tutorial->achievement.get()},
                          Case{3, "Shop", "shopbtn", tutorial->shop.get()}}) {
        tutorial->Show(c.id);
        EXPECT_EQ(tutorial->title->text(), c.title);
        EXPECT_EQ(engine->prefs().GetInt(c.key), 1);
        // The same panel is used for all three pages, so Show() has to switch off the previous
        // page's picture as well as switch on its own.
        for (Image* i : {tutorial->challenge.get(), tutorial->achievement.get(), tutorial->shop.get()})
            EXPECT_EQ(i->gameObject()->activeSelf(), i == c.shown) << c.id;
    }
    // Hiding must clear the isshow flag along with the object, or the panel would still count as
    // showing while it is closed.
    tutorial->Hide();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(tutorial->isshow);
}

TEST_F(Menu, TheBackKeyClosesTheTopPanelOrTogglesTheExitNoticeAndIgnoresAQuickSecondPress) {
    engine->prefs().SetInt("challengebtn", 1);  // the tutorial was seen: it stays closed
    PanelsManager* manager = Panels();
    // Gives the manager its first frame, in which it could have opened the tutorial, before any
    // key is pressed.
    engine->Tick(1.0 / 32);
    ASSERT_FALSE(manager->panels[PanelsManager::kTutorialPanel]->activeSelf());
    GameObject* exit = manager->Exitpanel.get();
    Back();
    EXPECT_TRUE(exit->activeSelf()) << "nothing open: the exit notice";
    // This press comes one frame after the first, well inside the 0.3 s, so the notice must not
    // toggle shut.
    Back();
    EXPECT_TRUE(exit->activeSelf()) << "a second press within 0.3 s is ignored";
    Seconds(0.35);
    Back();
    EXPECT_FALSE(exit->activeSelf());

    // Panel 8 goes before 3; a blocking panel keeps the key to itself.
    manager->panels[3]->SetActive(true);
    manager->panels[8]->SetActive(true);
    // Waits out the quick-press limit, so what follows tests the order of the panels and not an
    // ignored key.
    Seconds(0.35);
    Back();
    EXPECT_FALSE(manager->panels[8]->activeSelf());
    EXPECT_TRUE(manager->panels[3]->activeSelf());
    // Panel 1 is one of the blocking panels: while it is open the key neither closes panel 3 under
    // it nor brings up the exit notice.
    manager->panels[1]->SetActive(true);
    Seconds(0.35);
    Back();
    EXPECT_TRUE(manager->panels[3]->activeSelf());
    EXPECT_FALSE(exit->activeSelf());
}

// The prompt comes back every third menu start once the player has played more than three
// levels, until they rate or decline for good.
TEST_F(Menu, TheRatePromptWaitsForAnEngagedPlayerAndEveryThirdMenuStart) {
    // Four completed levels is the lowest count that is more than three.
    profile().TotalLvlComplete(4);
    const bool shown[] = {false, false, true, false, false, true};
    for (int start = 0; start < 6; ++start) {
        SCOPED_TRACE(start);
        // Each pass stands for a new start of the game. The menu-start count has to survive the
        // restart for the third and sixth starts to show the prompt.
        if (start > 0) Restart();
        PanelsManager* manager = Panels();
        // The prompt opens after a short delay, not with the menu itself, so the check waits
        // before looking.
        Seconds(1.6);
        EXPECT_EQ(manager->panels[PanelsManager::kRatePanel]->activeSelf(), shown[start]);
    }
    engine->prefs().SetInt(UI_RateUs::kRateKey, 1);
    // Three starts make up one whole cycle, so one of them would have shown the prompt had the
    // stored answer not stopped it.
    for (int start = 0; start < 3; ++start) {
        Restart();
        PanelsManager* manager = Panels();
        Seconds(1.6);
        EXPECT_FALSE(manager->panels[PanelsManager::kRatePanel]->activeSelf()) << "rated: never again";
    }
}

TEST_F(Menu, AFirstMenuShowsTheWelcomePageAndARichPlayerTheShop) {
    struct Case {
        bool challengeSeen, shopSeen;
        int gold;
        bool open;
        const char* title;
    };
    // The welcome page depends only on whether it was seen, while the shop page also needs enough
    // gold: 1000 does not open it, 20000 does, and once seen it stays closed even for a rich
    // player.
    const Case cases[] = {{false, false, 1000, true, "Welcome"},
                          {true, false, 1000, false, nullptr},
                          {true, false, 20000, true, "Shop"},
                          {true, true, 20000, false, nullptr}};
    for (const Case& c : cases) {
        Restart();
        // The preferences are wiped before the stores are initialised again, so no row inherits
        // gold or seen pages from the row before.
        engine->prefs().DeleteAll();
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        engine->prefs().SetInt("challengebtn", c.challengeSeen ? 1 : 0);
        engine->prefs().SetInt("shopbtn", c.shopSeen ? 1 : 0);
        // The gold and the seen flags must be stored before the panels are built, because the
        // manager chooses a page as it starts up.
        profile().gold(c.gold);
        PanelsManager* manager = Panels();
        engine->Tick(1.0 / 32);
        GameObject* panel = manager->panels[PanelsManager::kTutorialPanel].get();
        EXPECT_EQ(panel->activeSelf(), c.open) << c.gold;
        if (c.title) {
            // The page shown is the one remembered as seen.
            EXPECT_EQ(engine->prefs().GetInt(c.title[0] == 'W' ? "challengebtn" : "shopbtn"), 1);
            EXPECT_TRUE(panel->GetComponent<UI_TutorialPanel>()->isshow);
        }
    }
}

TEST_F(Menu, TheTopBarShowsExperienceAndTurnsAFullBarIntoARank) {
    GameObject* go = GameObject::Create("Top");
    go->SetActive(false);
    auto* top = go->AddComponent<UI_MainTopUI>();
    top->expText = engine->world().CreateGameObject("Exp", go->transform())->AddComponent<Text>();
    top->RankText = engine->world().CreateGameObject("Rank", go->transform())->AddComponent<Text>();
    top->goldText = engine->world().CreateGameObject("Gold", go->transform())->AddComponent<Text>();
    top->Fillimage = engine->world().CreateGameObject("Bar", go->transform())->AddComponent<Slider>();
    GameObject* rankUp = GameObject::Create("RankUp");
    rankUp->SetActive(false);
    top->rankupUI = rankUp;
    // Set while the bar is still inactive, so its first display already has this experience to
    // show.
    profile().exp(50);
    go->SetActive(true);
    engine->Tick(1.0 / 32);
    EXPECT_EQ(top->expText->text(), "5 %");
    EXPECT_FLOAT_EQ(top->Fillimage->value(), 0.05f);
    EXPECT_EQ(top->RankText->text(), "RANK <color=orange>0</color>");
    // Compared with the profile and not with a fixed number, so the test does not depend on how
    // much gold a new profile starts with.
    EXPECT_EQ(top->goldText->text(), std::to_string(profile().gold()));
    EXPECT_FALSE(rankUp->activeSelf());

    profile().exp(100);
    // Refresh() does the rank-up on the spot: the rank goes from 0 to 1, the experience returns to
    // 0 and the rank-up object opens, all without a frame in between.
    top->Refresh();
    EXPECT_EQ(profile().Rank(), 1);
    EXPECT_EQ(profile().exp(), 0);
    EXPECT_TRUE(rankUp->activeSelf());
}

}  // namespace
}  // namespace vantor
