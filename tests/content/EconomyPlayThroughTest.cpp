// A player's economy, headless and end to end through finger taps: buy a rifle in the
// arsenal and a booster pack in the store, equip the rifle, play a level with it and spend a
// booster from the HUD, win coins in a battle against the computer, and find all of it again
// after a restart.
#include <gtest/gtest.h>

#include "GameSession.h"
#include "match/GameController.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/UI_Arsenal_ItemUI.h"
#include "screens/UI_GameLevelListUI.h"
#include "screens/UI_GameUI.h"
#include "screens/UI_GameUI_GameBoosterUI.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_StoreManagerUI.h"
#include "screens/UI_Store_ItemUI.h"
#include "screens/StoreItemData.h"
#include "shooting/ShootingGameBooster.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingPlayerController.h"

using namespace vantor;

namespace {

constexpr const char* kBoughtGun = "Gun_Hunter";  // the second rifle of the shipped arsenal
constexpr int kGunPrice = 1500;
constexpr const char* kPackName = "Max Zoom x3";
constexpr int kPackPrice = 300, kPackCount = 3;

struct Economy : test::GameSession {
    void Relaunch() {
        Launch(7, true);
        if (GameObject* rate = Active("RatePanel")) rate->SetActive(false);
    }
    void TapButton(const Handle<GUI_Button>& button) {
        ASSERT_TRUE(button);
        Tap(button->gameObject());
    }
    void ConfirmPurchase() {
        Handle<UI_PurchaseConfirm> confirm = UI_PurchaseConfirm::instance();
        ASSERT_TRUE(confirm && confirm->isOpen()) << "the confirmation opens first";
        TapButton(confirm->yesbutton);
    }
    UI_Arsenal_ItemUI* GunTile(const char* name) {
        Handle<UI_ArsenalManagerUI> arsenal = UI_ArsenalManagerUI::instance();
        for (const auto& tile : arsenal->itemUIList)
            if (tile && tile->gameObject()->activeInHierarchy() && tile->m_itemData && tile->m_itemData->itemTemplate &&
                tile->m_itemData->itemTemplate->name() == name)
                return tile.get();
        return nullptr;
    }
    UI_Store_ItemUI* PackTile(const char* name) {
        for (UI_Store_ItemUI* tile : engine->world().FindObjectsOfType<UI_Store_ItemUI>())
            if (tile->gameObject()->activeInHierarchy() && tile->getData() && tile->getData()->name == name) return tile;
        return nullptr;
    }
    int StoredBoosters(BoosterType type) {
        return engine->prefs().GetInt("BoosterCount" + std::string(BoosterTypeName(type)), -1);
    }
};

TEST_F(Economy, BoughtGearGoesIntoPlayBattlesPayAndARestartKeepsEverything) {
    Relaunch();
    ASSERT_EQ(scene(), "Level");
    profile().gold(3000);  // a player who has saved up

    // The arsenal: the second rifle, bought through the confirmation, then chosen.
    Tap("TabBar/Tab_Arsenal");
    UI_Arsenal_ItemUI* tile = GunTile(kBoughtGun);
    ASSERT_NE(tile, nullptr);
    Tap(tile->gameObject());
    Handle<UI_ArsenalManagerUI> arsenal = UI_ArsenalManagerUI::instance();
    TapButton(arsenal->buyButton);
    ConfirmPurchase();
    EXPECT_EQ(profile().gold(), 3000 - kGunPrice);
    ASSERT_TRUE(arsenal->chooseButton->gameObject()->activeInHierarchy()) << "bought: it can be chosen";
    TapButton(arsenal->chooseButton);
    ASSERT_TRUE(GameController::selectedGun);
    EXPECT_EQ(GameController::selectedGun->name(), kBoughtGun);

    // The store: a pack of three Max Zoom boosters.
    Tap("TabBar/Tab_Store");
    UI_Store_ItemUI* pack = PackTile(kPackName);
    ASSERT_NE(pack, nullptr);
    TapButton(pack->buyButton);
    ConfirmPurchase();
    const int goldAfterShopping = 3000 - kGunPrice - kPackPrice;
    EXPECT_EQ(profile().gold(), goldAfterShopping);
    EXPECT_EQ(StoredBoosters(BoosterType::MaxZoom), kPackCount);

    // Level 1 with the new rifle; the Max Zoom button of the HUD spends one booster.
    Tap("TabBar/Tab_GameLevel");
    Handle<UI_GameLevelListUI> list = UI_GameLevelListUI::instance();
    ASSERT_TRUE(list && !list->groupRoots().empty() && list->groupRoots()[0]);
    ASSERT_GT(list->groupRoots()[0]->childCount(), 0u);
    Tap(list->groupRoots()[0]->GetChild(0)->gameObject());
    Tap("LevelInfo/Panel/PlayButton");
    Frames(2);
    ASSERT_EQ(scene(), "Scene01");
    Frames(30);
    Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
    ASSERT_TRUE(shooter && shooter->gunController());
    EXPECT_EQ(shooter->gunController()->gameObject()->name(), kBoughtGun) << "the match is shot with the bought rifle";
    Handle<UI_GameUI> hud = UI_GameUI::instance();
    ASSERT_TRUE(hud && hud->maxZoomButton);
    TapButton(hud->maxZoomButton);
    EXPECT_TRUE(shooter->useMaxZoom());
    EXPECT_EQ(StoredBoosters(BoosterType::MaxZoom), kPackCount - 1) << "one booster spent, and saved at once";
    auto* boosterUi = hud->maxZoomButton->gameObject()->GetComponent<UI_GameUI_GameBoosterUI>();
    ASSERT_NE(boosterUi, nullptr);
    ASSERT_TRUE(boosterUi->booster);
    EXPECT_EQ(boosterUi->booster->count(), kPackCount - 1);

    Handle<GameController> gc = GameController::instance();
    for (int shot = 0; shot < 10 && gc && !GameController::IsFinal(gc->gameStatus); ++shot) ShootAndWait();
    ASSERT_TRUE(gc);
    ASSERT_EQ(gc->gameStatus, GameController::GameStatus::LevelComplete);
    const int goldAfterLevel = goldAfterShopping + gc->gamingData()->bounsGold;
    EXPECT_EQ(profile().gold(), goldAfterLevel);

    // Back to the menu, and a battle against the computer played to its end.
    Frames(60);
    UI_LevelCompleteUI* complete = engine->world().FindObjectOfType<UI_LevelCompleteUI>();
    ASSERT_NE(complete, nullptr);
    TapButton(complete->mainButton);
    ASSERT_TRUE(FramesUntilSceneLeaves(5, "Scene01"));
    Frames(45);
    ASSERT_EQ(scene(), "Level");
    if (GameObject* rate = Active("RatePanel")) rate->SetActive(false);
    // The level earned an achievement tier: the first claimable one brings the reward page.
    ASSERT_NE(Active("TutorialPanel"), nullptr) << "the reward page tells of the claimable achievement";
    Tap("TutorialPanel/Panel/OkButton");
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/ComputerButton");
    ASSERT_TRUE(FramesUntilSceneLeaves(10));
    Frames(2);
    gc = GameController::instance();
    ASSERT_TRUE(gc && gc->gamingData());
    for (int step = 0; step < 30 * 60 * 8 && gc && !GameController::IsFinal(gc->gameStatus); ++step) {
        shooter = ShootingPlayerController::instance();
        const bool mine = gc->gamingData()->currentPlayer == GameController::mPlayer;
        if (mine && shooter && shooter->status() == PlayerStatus::Wait && gc->gameStatus == GameController::GameStatus::Gaming)
            Shoot();
        else
            Frames(1);
    }
    ASSERT_TRUE(gc && GameController::IsFinal(gc->gameStatus));
    Frames(30 * 4);
    Handle<UI_Game_BattleCompleteUI> result = UI_Game_BattleCompleteUI::instance();
    ASSERT_TRUE(result && result->gameObject()->activeInHierarchy());
    using Outcome = UI_Game_BattleCompleteUI::Outcome;
    const Outcome outcome = result->roundsWonByMe() > result->roundsWonByOther()   ? Outcome::Win
                            : result->roundsWonByMe() == result->roundsWonByOther() ? Outcome::Draw
                                                                                      : Outcome::Loss;
    const int reward = UI_Game_BattleCompleteUI::Reward(ShootingGameMode::Battle, false, false, outcome);
    const int goldAfterBattle = goldAfterLevel + reward;
    EXPECT_EQ(profile().gold(), goldAfterBattle) << "rounds " << result->roundsWonByMe() << ":" << result->roundsWonByOther();

    // A new run of the game: the rifle bought and equipped, the boosters left, the coins.
    Relaunch();
    ASSERT_EQ(scene(), "Level");
    EXPECT_EQ(profile().gold(), goldAfterBattle);
    ASSERT_TRUE(GameController::selectedGun);
    EXPECT_EQ(GameController::selectedGun->name(), kBoughtGun);
    EXPECT_EQ(StoredBoosters(BoosterType::MaxZoom), kPackCount - 1);
    Tap("TabBar/Tab_Arsenal");
    tile = GunTile(kBoughtGun);
    ASSERT_NE(tile, nullptr);
    ASSERT_TRUE(tile->statusText);
    EXPECT_EQ(tile->statusText->text(), "Equipped");
}

}  // namespace
