// The coin store with the shipped store data on a headless engine: the shelf, prices and the
// texts of a purchase, and the confirmation staying with the pack it was opened for.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/MenuPanelsPrefab.h"
#include "screens/StoreCatalog.h"
#include "screens/StorePrefab.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_StoreManagerUI.h"
#include "screens/UI_Store_ItemUI.h"
#include "screens/UI_TipsUI.h"
#include "screens/widgets/UiKit.h"
#include "support/TempDir.h"

namespace vantor {
namespace {

const std::filesystem::path kData = std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data";

// GoogleTest builds a new fixture for each TEST_F, so coins and counts do not carry over through
// these members. Members are destroyed in reverse order, hence folder stands before engine: the
// engine that was given the preference file goes first.
struct Store : ::testing::Test {
    test::TempDir folder;
    std::unique_ptr<Engine> engine;
    StoreCatalog catalog;
    UI_StoreManagerUI* store = nullptr;

    void SetUp() override {
        Engine::Options options;
        options.prefs = SqlitePreferenceStore::Open(folder / "prefs.sqlite");
        engine = std::make_unique<Engine>(std::move(options));
        // A scene that builds nothing, loaded to clear the menu between two cases of one test.
        engine->scenes().Register("Empty", [](Engine&, const Scene&) {});
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        // Load reports a problem through its result, so false means that the data was read.
        ASSERT_FALSE(catalog.Load(kData / "store.json"));
        // Shipped data: Clear Wind x3 for 300 first, a Clear Wind x10 fourth.
        ASSERT_EQ(catalog.packs()[0].name, "Clear Wind x3");
        ASSERT_EQ(catalog.packs()[0].price, 300);
        // The tests address packs by position, and these asserts pin the positions they rely on. A
        // fatal failure in SetUp skips the test body, so changed store data shows up here and not
        // as a puzzling price later.
        ASSERT_EQ(catalog.packs()[3].booster, BoosterType::ClearWind);
    }
    void Build(StoreCatalog* data) {
        Transform* canvas = ui::CreateCanvas("MenuCanvas");
        store = mainmenu::BuildStoreScreen(canvas, data);
        mainmenu::BuildPurchaseConfirm(canvas, nullptr, store);
        mainmenu::BuildTips(canvas);
        engine->Tick(1.0 / 30);  // the shelf is built on the store's first frame
    }
    // The index counts tiles on the shelf, which match the pack positions only while no entry is
    // left off. Past the end the result is null, and Buy does not check for it.
    UI_Store_ItemUI* Tile(std::size_t i) {
        Transform* shelf = store->itemUIRoot.get();
        return i < shelf->childCount() ? shelf->GetChild(i)->gameObject()->GetComponent<UI_Store_ItemUI>() : nullptr;
    }
    void Buy(std::size_t i) { Tile(i)->buyButton->OnClick(); }
    UI_PurchaseConfirm* confirm() { return UI_PurchaseConfirm::instance().get(); }
    void Yes() { confirm()->yesbutton->OnClick(); }
    // An empty result means that no tip is on screen: the panel was not built or is inactive.
    // Without the activeSelf test, text left in a hidden panel would count as shown.
    std::string tip() {
        Handle<UI_TipsUI> tips = UI_TipsUI::instance();
        return tips && tips->gameObject()->activeSelf() ? tips->text->text() : "";
    }
    // Reads the preference itself instead of a label, with 0 for a booster that was never stored.
    // Tests seed the same entry by its literal key, such as "BoosterCountClearWind", so
    // PreferenceKey has to keep that spelling.
    int stored(BoosterType type) { return engine->prefs().GetInt(ShootingGameBooster::PreferenceKey(type), 0); }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }
};

TEST_F(Store, TheShelfShowsEachPackAndTheStoredCountOnEveryPackOfItsBooster) {
    engine->prefs().SetInt("BoosterCountClearWind", 2);
    Build(&catalog);
    ASSERT_EQ(store->itemUIRoot->childCount(), catalog.packs().size());
    for (std::size_t i = 0; i < catalog.packs().size(); ++i) {
        const StorePack& pack = catalog.packs()[i];
        SCOPED_TRACE(pack.name);
        EXPECT_EQ(Tile(i)->itemName->text(), pack.name);
        EXPECT_EQ(Tile(i)->price->text(), std::to_string(pack.price));
        EXPECT_EQ(Tile(i)->getCount->text(), "+" + std::to_string(pack.count));
        // The count belongs to the booster, not the pack, so both the x3 and the x10 Clear Wind
        // tiles show the 2 stored above.
        EXPECT_EQ(Tile(i)->availableCount->text(),
                  pack.booster == BoosterType::ClearWind ? "Available: <color='orange'>2</color>"
                                                         : "Available: <color='orange'>0</color>");
    }
}

TEST_F(Store, APackIsSoldForItsPriceOnlyWithEnoughCoins) {
    struct Case {
        int gold;
        bool opens;
        int goldAfter;
        int countAfter;
        const char* tip;
    };
    // The pack costs 300 and adds 3 to the 2 already stored: 1000 coins leave 700 and a count of
    // 5. Exactly 300 is still enough, while 299 is refused at the buy button, with the tip and
    // without opening the confirmation.
    const Case cases[] = {{1000, true, 700, 5, "Purchase success!"}, {300, true, 0, 5, "Purchase success!"},
                          {299, false, 299, 2, "Lack of coin!"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gold);
        // Set anew for each case, since a purchase in the case before has raised the count to 5.
        engine->prefs().SetInt("BoosterCountClearWind", 2);
        profile().gold(c.gold);
        Build(&catalog);
        Buy(0);
        ASSERT_EQ(confirm()->isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(confirm()->title->text(), "Clear Wind x3");
            EXPECT_EQ(profile().gold(), c.gold) << "nothing is paid before the yes";
            Yes();
        }
        EXPECT_FALSE(confirm()->isOpen());
        EXPECT_EQ(profile().gold(), c.goldAfter);
        EXPECT_EQ(stored(BoosterType::ClearWind), c.countAfter);
        EXPECT_EQ(tip(), c.tip);
        // The other Clear Wind pack shows the new count too.
        EXPECT_EQ(Tile(3)->availableCount->text(), UI_Store_ItemUI::AvailableLine(c.countAfter));
        // The old canvas has to go before the next Build makes another, because confirm() and
        // tip() find their panels through a single instance().
        engine->scenes().LoadScene("Empty");
        engine->Tick(1.0 / 30);
    }
}

TEST_F(Store, TheConfirmationStaysWithItsPackAndTestsTheCoinsAgain) {
    profile().gold(1000);
    Build(&catalog);
    Buy(0);
    Buy(1);  // another pack while the panel is open: nothing
    EXPECT_EQ(confirm()->title->text(), "Clear Wind x3");
    // Besides the title, the store's own selection must stay on the first tile, or yes would sell
    // a pack other than the one named on the panel.
    EXPECT_EQ(store->thisItemUI.get(), Tile(0));
    Yes();
    // One sale of the first pack: 3 boosters for 300 of the 1000 coins. The ignored second click
    // leaves MaxZoom at 0.
    EXPECT_EQ(stored(BoosterType::ClearWind), 3);
    EXPECT_EQ(stored(BoosterType::MaxZoom), 0);
    EXPECT_EQ(profile().gold(), 700);

    Buy(1);
    // The 700 coins left were enough to open the panel, but 100 no longer cover the pack. The yes
    // has to compare again, and on a refusal neither the coins nor the count may move.
    profile().gold(100);  // spent elsewhere while the panel is open
    Yes();
    EXPECT_EQ(profile().gold(), 100);
    EXPECT_EQ(stored(BoosterType::MaxZoom), 0);
    EXPECT_EQ(tip(), "Lack of coin!");

    profile().gold(1000);
    Buy(1);
    // Hiding the store closes the confirmation as well and counts as a no, so the 1000 coins stay.
    store->Hide();  // a tab change
    EXPECT_FALSE(confirm()->isOpen());
    EXPECT_EQ(profile().gold(), 1000);
}

TEST_F(Store, APackWithoutItsBoosterIsLeftOffAndTheOthersKeepTheirOwnLines) {
    engine->prefs().SetInt("BoosterCountMaxZoom", 4);
    Transform* canvas = ui::CreateCanvas("MenuCanvas");
    store = mainmenu::BuildStoreScreen(canvas, &catalog);
    // The entry has an empty booster and must go in before the first frame, when the tiles are
    // made. It gets no tile, so from here on tile i belongs to itemDatas[i + 1].
    store->itemDatas.insert(store->itemDatas.begin(), StoreItemData{{}, 100, 1, "Broken"});
    engine->Tick(1.0 / 30);
    ASSERT_EQ(store->itemUIRoot->childCount(), catalog.packs().size());
    EXPECT_EQ(Tile(0)->itemName->text(), "Clear Wind x3");
    store->ResetAllAvailable();
    // Tile 1 is the MaxZoom pack with 4 stored. A refresh that paired tiles and entries by index
    // would give it the Clear Wind entry and show 0.
    EXPECT_EQ(Tile(1)->availableCount->text(), UI_Store_ItemUI::AvailableLine(4));
    Buy(0);  // no confirmation panel was built: nothing happens
    EXPECT_EQ(stored(BoosterType::ClearWind), 0);
}

TEST(StoreCatalog, ADamagedFileNamesTheFieldAndItsProblem) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {R"({"version": 1, "packs": []})", "store.json: packs: must list at least one pack"},
        {R"({"version": 1, "packs": [{"name": "A", "booster": "Wind", "count": 3, "price": 300, "icon": "x"}]})",
         "store.json: packs[0].booster: names no booster: \"Wind\""},
        {R"({"version": 1, "packs": [{"name": "A", "booster": "MaxZoom", "count": 0, "price": 300, "icon": "x"}]})",
         "store.json: packs[0].count:"},
        {R"({"version": 1, "packs": [{"name": "A", "booster": "MaxZoom", "count": 3, "price": 0, "icon": "x"}]})",
         "store.json: packs[0].price:"},
        {R"({"version": 2, "packs": []})", "store.json: version: must be 1"},
    };
    // The last case is wrong twice, with version 2 and an empty pack list, and has to report the
    // version, so that check comes before the packs.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StoreCatalog catalog;
        const auto error = catalog.Parse(c.text, "store.json");
        ASSERT_TRUE(error);
        // rfind with position 0 matches only at the start of the message. The count and price
        // cases therefore fix the file and field but leave the wording after the colon free.
        EXPECT_EQ(error->rfind(c.error, 0), 0u) << *error;
    }
}

}  // namespace
}  // namespace vantor
