/*
 * Builds the store screen and the purchase dialog. BuildStoreScreen turns the catalogue's packs
 * into item data for UI_StoreManagerUI and gives it a tile prefab and the shelf to put tiles on;
 * it creates no tiles itself. BuildPurchaseConfirm takes the manager that BuildStoreScreen
 * returns, so the store is built first when the dialog is to serve it. Both keep their root
 * inactive until the component fields are filled, because components read them on waking.
 */
#include "screens/StorePrefab.h"

#include <map>

#include "platform/core/Core.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/StoreCatalog.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_StoreManagerUI.h"
#include "screens/UI_Store_ItemUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

namespace {

// Two tiles and the grid's gap fill the shelf's width exactly: 504 + 24 + 504 = 1032. Three rows
// take 3 * 372 + 2 * 24 = 1164 of its 1200 height, which makes room for six packs.
constexpr Vector2 kPackSize{504, 372};

// A pack: the booster's picture, the pack's name and size, what the player has, and the buy
// button with the price.
Prefab PackPrefab() {
    // Loaded once and captured by value: the lambda runs after this function has returned, and all
    // tiles share the two sprites.
    auto card = PanelSprite("UI/Panel/panel");
    auto coin = PictureSprite("UI/coin");
    return Prefab{"PackTile", [card, coin](Transform* parent) {
                      GameObject* go = Child("PackTile", parent);
                      go->AddComponent<RectTransform>()->sizeDelta(kPackSize);
                      SkinImage(go, card)->raycastTarget(false);
                      auto* tile = go->AddComponent<UI_Store_ItemUI>();
                      Transform* t = go->transform();

                      RectTransform* icon = Box("Icon", t, {0, 1}, {144, 144}, {36, -24});
                      // One prefab serves all packs, so the picture starts without a sprite, just
                      // as the name and count start as blanks to be filled per pack.
                      tile->icon = PictureImage(icon->gameObject(), std::shared_ptr<Sprite>());
                      RectTransform* name = Box("Name", t, {1, 1}, {288, 64}, {-24, -20});
                      tile->itemName = FitLabel("Text", name->transform(), "", 44, 26, TextAnchor::MiddleLeft);
                      tile->getCount = DisplayLabel("Count", t, {1, 1}, {288, 80}, {-24, -84}, "+0", 76, kGold,
                                                    TextAnchor::MiddleLeft);
                      RectTransform* available = Box("Available", t, {0.5f, 1}, {456, 48}, {0, -178});
                      tile->availableCount = BodyText("Text", available->transform(), "", 36);

                      GUI_Button* buy = SkinButton("BuyButton", t, {0.5f, 0}, {408, 112}, {0, 22}, "UI/Button/button_green");
                      // The coin covers x 36 to 108 and the price starts at 408 - 36 - 264 = 108,
                      // so the two meet without overlapping. Widening either one means narrowing
                      // the other.
                      RectTransform* coinBox = Box("Coin", buy->transform(), {0, 0.5f}, {72, 72}, {36, 4});
                      PictureImage(coinBox->gameObject(), coin);
                      RectTransform* price = Box("Price", buy->transform(), {1, 0.5f}, {264, 80}, {-36, 4});
                      tile->price = FitLabel("Text", price->transform(), "0", 56, 30);
                      ClickFeel(buy);
                      tile->buyButton = buy;
                      return go;
                  }};
}

}  // namespace

UI_StoreManagerUI* BuildStoreScreen(Transform* canvas, const StoreCatalog* store) {
    RectTransform* area = ScreenArea("StoreScreen", canvas);
    GameObject* screenObject = area->gameObject();
    // Stays off until the manager has its prefab, shelf and item data; anything it needs on waking
    // must be set before the SetActive(true) at the end.
    screenObject->SetActive(false);
    Transform* at = area->transform();

    Image* header = Panel("Header", at, {0.5f, 1}, {1032, 144}, {0, 0}, "UI/Panel/panel_dark", 6);
    header->raycastTarget(false);
    RectTransform* storeIcon = Box("Icon", header->transform(), {0, 0.5f}, {96, 96}, {36, 0});
    PictureImage(storeIcon->gameObject(), "UI/Tab/store");
    DisplayLabel("Title", header->transform(), {0, 0.5f}, {360, 96}, {156, 0}, "STORE", 76, kGold, TextAnchor::MiddleLeft);
    RectTransform* hint = Box("Hint", header->transform(), {1, 0.5f}, {480, 72}, {-36, 0});
    FitLabel("Text", hint->transform(), "Boosters for your next match", 36, 22, TextAnchor::MiddleRight);

    RectTransform* shelf = Box("Shelf", at, {0.5f, 1}, {1032, 1200}, {0, -168});
    auto* grid = shelf->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize(kPackSize);
    grid->spacing({24, 24});
    grid->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
    grid->constraintCount(2);
    grid->childAlignment(TextAnchor::UpperCenter);

    auto* manager = screenObject->AddComponent<UI_StoreManagerUI>();
    manager->itemUI = PackPrefab();
    manager->itemUIRoot = shelf->transform();

    // Without a catalogue the screen is still built, with an empty shelf.
    if (store) {
        // One booster per type, whatever number of packs sell it: they all show one count.
        GameObject* boosters = Child("Boosters", at);
        std::map<BoosterType, ShootingGameBooster*> byType;
        for (const StorePack& pack : store->packs()) {
            // A reference into the map: the first lookup of a type inserts null, and the
            // assignment below stores the new booster for later packs. With ClearWind packs of 3
            // and 10, the first creates the booster and sets its icon, and the second reuses it.
            ShootingGameBooster*& booster = byType[pack.booster];
            if (!booster) {
                booster = Child(std::string(BoosterTypeName(pack.booster)).c_str(), boosters->transform())
                              ->AddComponent<ShootingGameBooster>();
                booster->type = pack.booster;
                booster->icon = PictureSprite(pack.icon.c_str());
            }
            // StoreItemData takes the price before the count, the reverse of StorePack. Both are
            // ints, so swapping them would still compile and sell 300 boosters for 3 coins.
            manager->itemDatas.push_back(StoreItemData{booster, pack.price, pack.count, pack.name});
        }
    }
    AppearTween(shelf->gameObject());
    screenObject->SetActive(true);
    return manager;
}

// One dialog is shared by the arsenal and the store: both managers receive the same root, and
// either may be null. The modal's own title is left empty because the ribbon is built here, where
// confirm->title can keep hold of it.
GameObject* BuildPurchaseConfirm(Transform* canvas, UI_ArsenalManagerUI* arsenal, UI_StoreManagerUI* store) {
    Modal modal = BuildModal("PurchaseConfirm", canvas, {840, 600}, "");
    // A panel of the scene: the back key closes it rather than asking to quit behind it.
    modal.root->tag("panel");
    modal.root->SetActive(false);
    auto* confirm = modal.root->AddComponent<UI_PurchaseConfirm>();
    confirm->title = RibbonTitle(modal.panel, 696, UI_ArsenalManagerUI::kPurchaseTitle, 60);
    RectTransform* text = Box("Description", modal.panel, {0.5f, 1}, {696, 168}, {0, -168});
    confirm->dec = BodyText("Text", text->transform(), "Spend your coins on it?", 52);
    // The buttons get no click handler here; they only have to be in these fields before the root
    // is activated below.
    confirm->yesbutton = MenuButton("YesButton", modal.panel, {0.5f, 0}, {312, 144}, {-180, 72}, "Yes",
                                    "UI/Button/button_green", nullptr);
    confirm->nobutton = MenuButton("NoButton", modal.panel, {0.5f, 0}, {312, 144}, {180, 72}, "No",
                                   "UI/Button/button_red", nullptr);
    // Wakes to bind its buttons, and closes itself.
    modal.root->SetActive(true);
    if (arsenal) arsenal->PurchaseConfirm = modal.root;
    if (store) store->PurchaseConfirm = modal.root;
    return modal.root;
}

}  // namespace vantor::mainmenu
