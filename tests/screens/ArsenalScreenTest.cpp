// The arsenal tab with the shipped arsenal data on a headless engine: pages, buying through
// the purchase confirmation, choosing equipment for the match, and what a restart keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/ArsenalPrefab.h"
#include "screens/MenuPanelsPrefab.h"
#include "screens/StorePrefab.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/UI_Arsenal_ItemUI.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_TipsUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"
#include "shooting/ArsenalCatalog.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

const std::filesystem::path kData = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data";

// Each test has its own temporary folder, and prefs.sqlite in it outlives the engine, so a second
// Start() within a test acts as a restart on the same saved data. Members are destroyed in reverse
// order, so the engine goes while the folder still exists.
struct Arsenal : ::testing::Test {
    test::TempDir folder;
    std::unique_ptr<Engine> engine;
    ArsenalCatalog catalog;
    // Null until Build() sets it. The screen belongs to the running engine, not to the fixture, so
    // Start() clears this pointer before it drops that engine.
    UI_ArsenalManagerUI* screen = nullptr;

    void SetUp() override {
        // A fatal failure in here or in the checks below keeps the test body from running, so the
        // tests can rely on these facts about the data.
        Start();
        // Shipped data: three guns, the first free; the Hunter (1) costs 1500.
        ASSERT_EQ(catalog.guns().size(), 3u);
        // The buying tests are worked out from this price: 1499 is one coin short, 2000 leaves
        // 500, and 5000 leaves 3500.
        ASSERT_EQ(catalog.guns()[1].price, 1500);
    }
    // The selections are static and would carry over into the next test. This runs before the
    // fixture's members are destroyed, so they are emptied while the engine still exists.
    void TearDown() override { GameController::selectedGun = GameController::selectedRedDot = GameController::selectedBullet = {}; }

    // A new run of the game on the same saved data, with the menu's arsenal built.
    void Start() {
        // Emptied first, so a selection seen after a restart must have been restored from the
        // saved data and cannot be left over from the run before.
        GameController::selectedGun = GameController::selectedRedDot = GameController::selectedBullet = {};
        screen = nullptr;
        // Without this, the assignment below would construct the new engine while the old one is
        // still alive, and the preference file would be opened a second time before its first user
        // is gone.
        engine.reset();
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        ASSERT_FALSE(catalog.Load(kData / "arsenal.json"));
    }
    // Builds the menu parts the tests need, and must follow Start(). The confirmation is given the
    // screen it serves, while the tests reach it and the tips through their instance() functions.
    // The single frame lets the new objects run their first update before the screen is hidden, so
    // a test has to call Open() to see a page.
    void Build() {
        GameObject* camera = GameObject::Create("MainCamera");
        camera->tag("MainCamera");
        camera->AddComponent<Camera>();
        Transform* canvas = ui::CreateCanvas("MenuCanvas");
        screen = mainmenu::BuildArsenalScreen(&catalog);
        mainmenu::BuildPurchaseConfirm(canvas, screen, nullptr);
        mainmenu::BuildTips(canvas);
        Frames(1);
        screen->Hide();  // as the tab bar does on its first frame
    }
    void Open() {
        screen->Show();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine->Tick(1.0 / 30);
    }
    // Calls the button's handler directly, with no pointer input involved. An empty handle fails
    // the test without being dereferenced, but the ASSERT returns only from this helper, so the
    // calling test carries on.
    static void Click(const Handle<GUI_Button>& b) {
        ASSERT_TRUE(b);
        b->OnClick();
    }
    // Tiles are in the order of the current page's entries, so tile 1 on the guns page is the
    // Hunter. An index past the end throws from at() instead of reading outside the list.
    UI_Arsenal_ItemUI* Tile(int i) { return screen->itemUIList.at(static_cast<std::size_t>(i)).get(); }
    void ClickTile(int i) { Tile(i)->button->OnClick(); }
    UI_PurchaseConfirm* confirm() { return UI_PurchaseConfirm::instance().get(); }
    std::string Caption(const Handle<GUI_Button>& b) { return b->gameObject()->GetComponentInChildren<Text>(true)->text(); }
    // Gives an empty string when there is no tips panel or it is not showing, so comparing with a
    // real text also checks that the panel is visible.
    std::string tip() {
        Handle<UI_TipsUI> tips = UI_TipsUI::instance();
        return tips && tips->gameObject()->activeSelf() ? tips->text->text() : "";
    }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }
};

TEST_F(Arsenal, EachPageShowsItsTextsAndOpeningAlwaysStartsOnTheFirstGun) {
    Build();
    Open();
    struct Case {
        // A pointer to member, so the table names a tab without holding a handle. It is resolved
        // against the screen inside the loop.
        Handle<GUI_Button> UI_ArsenalManagerUI::*tab;
        const char* name;
        const char* introduction;
        int page;
    };
    // Guns come last on purpose: the loop then really returns from another page, and the checks
    // after it see the guns page.
    const Case cases[] = {
        {&UI_ArsenalManagerUI::redDotsPageButton, "RED DOTS", "Choose a RedDot to get more zoom.", 1},
        {&UI_ArsenalManagerUI::bulletsPageButton, "BULLETS", "Choose a Bullet to play the game.", 2},
        {&UI_ArsenalManagerUI::boosterPageButton, "BOOSTER", "Choose a Booster to play the game.", 3},
        {&UI_ArsenalManagerUI::gunsPageButton, "GUNS", "Choose a Gun to play the game.", 0},
    };
    // Looks at the third gun first, so that a page change which kept the old item would be noticed
    // after the loop.
    ClickTile(2);
    ASSERT_EQ(screen->curShowItem, screen->gunDatas[2]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(screen->*c.tab);
        EXPECT_EQ(screen->pageID, c.page);
        EXPECT_EQ(screen->pageNameText->text(), c.name);
        EXPECT_EQ(screen->introductionText->text(), c.introduction);
        // The booster page has its own item root and a value text, and nothing on it can be
        // chosen. Every other page must show exactly the reverse, so one flag drives all four
        // checks.
        const bool booster = c.page == UI_ArsenalManagerUI::kBoosterPage;
        EXPECT_EQ(screen->itemUIRoot->gameObject()->activeSelf(), !booster);
        EXPECT_EQ(screen->itemUIRoot2->gameObject()->activeSelf(), booster);
        EXPECT_EQ(screen->BoosterValueText->gameObject()->activeSelf(), booster);
        EXPECT_EQ(screen->chooseButton->gameObject()->activeSelf(), !booster);
    }
    // Back on the guns page: the first gun again, not the one viewed before.
    EXPECT_EQ(screen->curShowItem, screen->gunDatas[0]);
    EXPECT_EQ(screen->itemID, 0);
    EXPECT_EQ(screen->propertyValueText->text(), "+40% in game!");
    EXPECT_TRUE(screen->curShowModel) << "the first gun turns in the viewer";
    EXPECT_EQ(screen->curShowModel->transform()->parent(), screen->gunRoot.get());
    // Hidden and shown again: the guns page and the first gun, whatever was shown last.
    Click(screen->bulletsPageButton);
    // Hidden while the bullets page is current, so the checks after Open() pass only if showing
    // the screen resets both the page and the item.
    screen->Hide();
    EXPECT_FALSE(screen->arsenalCamera->enabled());
    Open();
    EXPECT_EQ(screen->pageID, 0);
    EXPECT_EQ(screen->curShowItem, screen->gunDatas[0]);
}

TEST_F(Arsenal, BuyingALockedGunTakesItsPriceOnlyWhenConfirmedAndKeepsItAfterARestart) {
    profile().gold(1499);
    Build();
    Open();
    ClickTile(1);
    // The buy and choose buttons take turns: a locked item offers only buying, with its price as
    // the caption, and an owned one only choosing.
    EXPECT_TRUE(screen->buyButton->gameObject()->activeSelf());
    EXPECT_FALSE(screen->chooseButton->gameObject()->activeSelf());
    EXPECT_EQ(Caption(screen->buyButton), "1500");
    EXPECT_EQ(Tile(1)->statusText->text(), UI_Arsenal_ItemUI::kLockedText);

    Click(screen->buyButton);  // one coin short
    EXPECT_EQ(tip(), UI_TipsUI::kRestingText);
    EXPECT_FALSE(confirm()->isOpen());

    profile().gold(2000);
    Click(screen->buyButton);
    ASSERT_TRUE(confirm()->isOpen());
    EXPECT_EQ(confirm()->title->text(), "Purchase");
    EXPECT_EQ(profile().gold(), 2000) << "nothing is paid before the yes";
    Click(confirm()->yesbutton);
    EXPECT_FALSE(confirm()->isOpen());
    // 2000 - 1500 = 500: the price is taken once, at the yes.
    EXPECT_EQ(profile().gold(), 500);
    EXPECT_FALSE(screen->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(Caption(screen->chooseButton), "Choose");
    EXPECT_EQ(Tile(1)->statusText->text(), UI_Arsenal_ItemUI::kUnlockedText);
    // The default of 0 stands for a missing key, so reading 1 shows that the purchase was really
    // written.
    EXPECT_EQ(engine->prefs().GetInt("UnlockGun_Hunter", 0), 1);

    // From here on both the ownership and the 500 coins can come only from the preference file,
    // since the engine and the screen are new.
    Start();
    Build();
    Open();
    ClickTile(1);
    EXPECT_EQ(Caption(screen->chooseButton), "Choose");
    EXPECT_FALSE(screen->buyButton->gameObject()->activeSelf());
    EXPECT_EQ(profile().gold(), 500);
}

TEST_F(Arsenal, BuyingTheItemShownWithoutAnyTileClickRefreshesItsOwnTile) {
    profile().gold(5000);
    Build();
    Open();
    Click(screen->bulletsPageButton);
    screen->ShowCurrentItem(2);  // shown, never clicked
    // The precondition of this test: no tile is remembered as clicked, so after the purchase the
    // screen has to find the tile from the item itself.
    ASSERT_FALSE(screen->curShowItemUI);
    Click(screen->buyButton);
    Click(confirm()->yesbutton);
    EXPECT_EQ(profile().gold(), 5000 - catalog.bullets()[2].price);
    EXPECT_EQ(Tile(2)->statusText->text(), UI_Arsenal_ItemUI::kUnlockedText);
    // The neighbouring tile must still read as locked, which shows that the refresh reached the
    // right tile and did not unlock others.
    EXPECT_EQ(Tile(1)->statusText->text(), UI_Arsenal_ItemUI::kLockedText);
}

TEST_F(Arsenal, AConfirmationBuysOnlyWhatItWasOpenedForAndClosesWithThePageOrTab) {
    profile().gold(5000);
    Build();
    Open();
    ClickTile(1);
    Click(screen->buyButton);
    ASSERT_TRUE(confirm()->isOpen());
    // Changes the page while the confirmation is still open. The yes is not pressed in this or the
    // next round, so the gold must still be 5000 after both.
    Click(screen->redDotsPageButton);
    EXPECT_FALSE(confirm()->isOpen()) << "a page change closes it";
    Click(screen->gunsPageButton);
    ClickTile(1);
    Click(screen->buyButton);
    screen->Hide();
    EXPECT_FALSE(confirm()->isOpen()) << "a tab change closes it";
    EXPECT_EQ(profile().gold(), 5000);

    Open();
    ClickTile(1);
    Click(screen->buyButton);
    // Entry 2 is the Marksman. The confirmation has to remember the item it was opened for,
    // because the screen's current item is now a different one.
    screen->ShowCurrentItem(2);  // the shown item changes under the open panel
    Click(confirm()->yesbutton);
    // 5000 - 1500 = 3500, the Hunter's price and nothing for the Marksman.
    EXPECT_EQ(profile().gold(), 3500) << "the Hunter was asked about and is the one paid for";
    EXPECT_EQ(engine->prefs().GetInt("UnlockGun_Hunter", 0), 1);
    EXPECT_EQ(engine->prefs().GetInt("UnlockGun_Marksman", 0), 0);
    EXPECT_TRUE(screen->buyButton->gameObject()->activeSelf()) << "the Marksman shown is still for sale";

    // Coins spent elsewhere while the panel is open: the yes is refused.
    Click(screen->buyButton);
    profile().gold(3999);
    Click(confirm()->yesbutton);
    EXPECT_EQ(profile().gold(), 3999);
    EXPECT_EQ(engine->prefs().GetInt("UnlockGun_Marksman", 0), 0);
}

TEST_F(Arsenal, AnEntryWithoutItsItemIsNeitherSoldNorChosen) {
    profile().gold(5000);
    Build();
    // Appended behind the three shipped guns, so it has index 3. It is added before Open(), so the
    // page is shown with the entry already in the list.
    screen->gunDatas.push_back(std::make_shared<ItemData>());  // its item object is missing
    Open();
    GameObject* equipped = GameController::selectedGun.get();
    // Without this check the last comparison could pass by finding null both before and after.
    ASSERT_NE(equipped, nullptr);
    screen->ShowCurrentItem(3);
    ASSERT_EQ(screen->curShowItem, screen->gunDatas[3]);
    Click(screen->buyButton);
    EXPECT_FALSE(confirm()->isOpen());
    Click(screen->chooseButton);
    EXPECT_EQ(profile().gold(), 5000);
    EXPECT_EQ(GameController::selectedGun.get(), equipped);
}

TEST_F(Arsenal, ChoosingEquipsTheItemForTheMatchMovesTheMarkerAndIsRestoredNextRun) {
    // Written before Build(), so the Hunter is already owned when the menu reads the saved data
    // and no purchase is needed.
    engine->prefs().SetInt("UnlockGun_Hunter", 1);
    Build();
    Open();
    EXPECT_EQ(GameController::selectedGun.get(), catalog.GunAsset(0)) << "filled when the menu is built";
    EXPECT_EQ(Caption(screen->chooseButton), "Equipped");
    ClickTile(1);
    EXPECT_EQ(Caption(screen->chooseButton), "Choose");
    Click(screen->chooseButton);
    Frames(1);
    EXPECT_EQ(GameController::selectedGun.get(), catalog.GunAsset(1));
    EXPECT_EQ(Caption(screen->chooseButton), "Equipped");
    // unlockUI marks the equipped tile, not an unlocked one: tile 0 is unlocked as well, and its
    // marker must be off.
    EXPECT_TRUE(Tile(1)->unlockUI->activeSelf());
    EXPECT_EQ(Tile(1)->statusText->text(), UI_Arsenal_ItemUI::kEquippedText);
    EXPECT_FALSE(Tile(0)->unlockUI->activeSelf());
    EXPECT_EQ(Tile(0)->statusText->text(), UI_Arsenal_ItemUI::kUnlockedText) << "no longer reads Equipped";
    // The choice is saved as the index in the list. The default is 0, so a 1 can only have been
    // stored.
    EXPECT_EQ(engine->prefs().GetInt("PlayerChooseGunID", 0), 1);
    EXPECT_EQ(GameController::selectedRedDot.get(), catalog.RedDotAsset(0)) << "other kinds keep theirs";

    Start();
    Build();
    // Open() is not called here: building the menu is enough to restore the choice, so a match can
    // use it without a visit to the arsenal.
    EXPECT_EQ(GameController::selectedGun.get(), catalog.GunAsset(1));
}

TEST_F(Arsenal, AStoredChoiceOutsideTheListOrNotBoughtReadsAsTheFirstEntry) {
    struct Case {
        int stored;
        bool bought;
        int equipped;
    };
    // -1 lies below the list, 3 just past its last index and 1000 far beyond. Index 2 is the
    // Heavy, which counts only when it is also bought: not bought gives entry 0, bought gives
    // entry 2.
    const Case cases[] = {{-1, true, 0}, {3, true, 0}, {1000, true, 0}, {2, false, 0}, {2, true, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        engine->prefs().SetInt("PlayerChooseBulletID", c.stored);
        engine->prefs().SetInt("UnlockBullet_Heavy", c.bought ? 1 : 0);
        // All passes share one engine, so the selection of the pass before is dropped and the
        // value checked below must come from this Build().
        GameController::selectedBullet = {};
        Build();
        EXPECT_EQ(GameController::selectedBullet.get(), catalog.BulletAsset(c.equipped));
    }
}

}  // namespace
}  // namespace vantor
