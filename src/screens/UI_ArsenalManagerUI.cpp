/*
 * Runs the arsenal: pages of guns, red dots, bullets and boosters, a viewer for the selected item,
 * and buying and equipping. ShowItemList switches the page, fills a shared pool of tiles and
 * selects entry 0; ShowCurrentItem then sets curShowItem and itemID, which the buy and choose
 * buttons act on. Buying goes through the confirmation panel and ends in ConfirmPurchase, while
 * choosing writes the item into a GameController slot and saves its index. Awake restores those
 * saved choices through LoadChooseItem.
 */
#include "screens/UI_ArsenalManagerUI.h"

#include <spdlog/spdlog.h>

#include "match/GameController.h"
#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/NumberFormat.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_Arsenal_ItemUI.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_TipsUI.h"
#include "screens/widgets/GUI_Button.h"
#include "shooting/ShootingItem.h"

namespace vantor {

namespace {

struct PageTexts {
    const char* introduction;
    const char* name;
};
// Indexed by page number, so the order must match the page constants and the tab array in
// ShowItemList.
constexpr PageTexts kPages[] = {
    {"Choose a Gun to play the game.", "GUNS"},
    {"Choose a RedDot to get more zoom.", "RED DOTS"},
    {"Choose a Bullet to play the game.", "BULLETS"},
    {"Choose a Booster to play the game.", "BOOSTER"},
};

// Maps an item type to the GameController handle that holds the equipped item of that type. Other
// types give null; the loops from kGun to kBullet use the result unchecked, so a type added
// between those two needs a case here.
Handle<GameObject>* Slot(int type) {
    switch (type) {
        case ItemData::kGun:
            return &GameController::selectedGun;
        case ItemData::kRedDot:
            return &GameController::selectedRedDot;
        case ItemData::kBullet:
            return &GameController::selectedBullet;
        default:
            return nullptr;
    }
}

void SetShown(const Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

void SetShown(const Handle<Transform>& t, bool shown) {
    if (Transform* tr = t.get()) tr->gameObject()->SetActive(shown);
}

}  // namespace

void UI_ArsenalManagerUI::Awake() {
    SetInstance(this);
    MenuScreenLink::Register(UIType::Arsenal, this, this);
    const struct {
        Handle<GUI_Button>& button;
        void (UI_ArsenalManagerUI::*handler)();
    } bindings[] = {
        {gunsPageButton, &UI_ArsenalManagerUI::gunsPageButton_OnClick},
        {redDotsPageButton, &UI_ArsenalManagerUI::redDotsPageButton_OnClick},
        {bulletsPageButton, &UI_ArsenalManagerUI::bulletsPageButton_OnClick},
        {boosterPageButton, &UI_ArsenalManagerUI::boosterPageButton_OnClick},
        {buyButton, &UI_ArsenalManagerUI::buyButton_OnClick},
        {chooseButton, &UI_ArsenalManagerUI::chooseButton_OnClick},
    };
    // The handler is copied into the listener because `bindings` is gone once Awake returns.
    for (const auto& b : bindings)
        if (GUI_Button* button = b.button.get()) button->SetNewListener([this, h = b.handler](GameObject*) { (this->*h)(); });
    SetGunsTabImage(1);
    LoadChooseItem();
}

void UI_ArsenalManagerUI::OnEnable() { SetGunsTabImage(1); }

void UI_ArsenalManagerUI::OnDestroy() { MenuScreenLink::Unregister(UIType::Arsenal, this); }

// Opens on the guns page whichever page was showing before, so pageID and the selection start
// afresh.
void UI_ArsenalManagerUI::Show() {
    gameObject()->SetActive(true);
    if (Camera* cam = arsenalCamera.get()) cam->enabled(true);
    ShowItemList(kGunsPage);
}

void UI_ArsenalManagerUI::Hide() {
    // A tab change takes the confirmation of what this screen showed with it.
    if (UI_PurchaseConfirm* confirm = Confirm()) confirm->CloseFor(this);
    gameObject()->SetActive(false);
    if (Camera* cam = arsenalCamera.get()) cam->enabled(false);
}

// Null means the page has no item list, as with boosters; callers that take a page number must
// check for it.
const std::vector<std::shared_ptr<ItemData>>* UI_ArsenalManagerUI::PageList(int page) const {
    switch (page) {
        case kGunsPage:
            return &gunDatas;
        case kRedDotsPage:
            return &redDotDatas;
        case kBulletsPage:
            return &bulletDatas;
        default:
            return nullptr;
    }
}

Transform* UI_ArsenalManagerUI::ViewerRoot(int page) const {
    switch (page) {
        case kGunsPage:
            return gunRoot.get();
        case kRedDotsPage:
            return redDotRoot.get();
        case kBulletsPage:
            return bulletRoot.get();
        default:
            return nullptr;
    }
}

// Restores the equipped item of each type from the saved list index. An index outside the list
// reads as 0: with 4 entries, a saved 7 or -1 selects the first. An empty list, or an entry
// without an item, leaves the slot as it was.
void UI_ArsenalManagerUI::LoadChooseItem() {
    PreferenceStore& prefs = engine().prefs();
    for (int type = ItemData::kGun; type <= ItemData::kBullet; ++type) {
        // The item type is used as a page number here, so the values of the types and of their
        // pages must stay equal.
        const auto& list = *PageList(type);
        if (list.empty()) continue;
        int index = prefs.GetInt(kChooseKeys[type], 0);
        if (index < 0 || static_cast<std::size_t>(index) >= list.size()) index = 0;
        ItemData* entry = list[static_cast<std::size_t>(index)].get();
        // The unlock state is read from itemInfo just below, so the info has to be set up first.
        if (entry) entry->InitItemInfo();
        // Plain preferences can be edited: a choice of something not bought reads as entry 0.
        if (!entry || !entry->itemInfo.isUnlock) {
            entry = list.front().get();
            if (entry) entry->InitItemInfo();
        }
        if (entry && entry->itemTemplate) *Slot(type) = entry->itemTemplate;
    }
}

// Stores itemID, the position in the list on show, so it must be called while the item being saved
// is the selected one. Reordering a list changes what a saved number refers to. The type check
// keeps the index into kChooseKeys in range.
void UI_ArsenalManagerUI::SaveChooseItem(int type) {
    if (type < ItemData::kGun || type > ItemData::kBullet) return;
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(kChooseKeys[type], itemID);
    prefs.Save();
}

// Compares the item object itself with the three slots, so two entries sharing one item both read
// as equipped. An entry without an item is not equipped, even when a slot is empty too.
bool UI_ArsenalManagerUI::IsEauipped(const ItemData& thisData) const {
    const GameObject* item = thisData.itemTemplate.get();
    if (!item) return false;
    for (int type = ItemData::kGun; type <= ItemData::kBullet; ++type)
        if (GameObject* held = Slot(type)->get(); held && held == item) return true;
    return false;
}

void UI_ArsenalManagerUI::ShowItemList(int page) {
    // Guards the lookups in kPages and `tabs` below, which use the page as an index.
    if (page < kGunsPage || page > kBoosterPage) return;
    // A page change closes a confirmation opened for the page's item.
    if (UI_PurchaseConfirm* confirm = Confirm()) confirm->CloseFor(this);
    // Tiles are shared by the pages and SetItemUIList activates just those it needs: going from 5
    // entries to 3, the last two would otherwise stay visible with the old page's items.
    HideAllItemUI();
    SetItemUIList(page);
    const PageTexts& texts = kPages[page];
    if (Text* t = introductionText.get()) t->text(texts.introduction);
    if (Text* t = pageNameText.get()) t->text(texts.name);
    GUI_Button* tabs[] = {gunsPageButton.get(), redDotsPageButton.get(), bulletsPageButton.get(), boosterPageButton.get()};
    SetSelectPageButton(tabs[page]);
    // ShowCurrentItem reads pageID to find its list and viewer, so it must be set before that
    // call.
    pageID = page;
    ShowCurrentItem(0);
}

// Gives the four tabs the unselected colour first and then colours the chosen one, so no record of
// the previous tab is needed. A null button leaves them unselected.
void UI_ArsenalManagerUI::SetSelectPageButton(GUI_Button* button) {
    for (const Handle<GUI_Button>* tab : {&gunsPageButton, &redDotsPageButton, &bulletsPageButton, &boosterPageButton})
        if (GUI_Button* b = tab->get())
            if (Graphic* g = b->targetGraphic()) g->color(buttonHideColor);
    if (button)
        if (Graphic* g = button->targetGraphic()) g->color(buttonShowColor);
}

// Puts the item controls back to their normal state, undoing what the booster page hid, then fills
// one tile per entry. A page without a list stops after that reset.
void UI_ArsenalManagerUI::SetItemUIList(int page) {
    SetShown(itemUIRoot, true);
    SetShown(itemUIRoot2, false);
    SetShown(BoosterValueText.get(), false);
    SetShown(buyButton.get(), true);
    SetShown(chooseButton.get(), true);
    SetShown(propertyValueIcon.get(), true);
    SetShown(propertyValueName.get(), true);
    SetShown(propertyValueText.get(), true);
    const auto* list = PageList(page);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::shared_ptr<ItemData>& entry = (*list)[i];
        if (!entry) continue;
        UI_Arsenal_ItemUI* tile = GetItemUI(static_cast<int>(i));
        entry->InitItemInfo();
        if (tile) tile->SetItemData(entry, static_cast<int>(i));
    }
}

// Returns the pooled tile at `index`, made active, and makes a new one when the pool is too short.
// With 3 tiles, index 2 reuses the last and index 3 adds a fourth. If a tile inside the pool has
// been destroyed the result is null, since a new one would go to the end instead of that place.
UI_Arsenal_ItemUI* UI_ArsenalManagerUI::GetItemUI(int index) {
    if (index < 0) return nullptr;
    const auto i = static_cast<std::size_t>(index);
    UI_Arsenal_ItemUI* tile = i < itemUIList.size() ? itemUIList[i].get() : nullptr;
    if (!tile && i >= itemUIList.size()) tile = GetItemUI();
    if (tile) tile->gameObject()->SetActive(true);
    return tile;
}

UI_Arsenal_ItemUI* UI_ArsenalManagerUI::GetItemUI() {
    if (!itemUI || !itemUIRoot) return nullptr;
    GameObject* go = Instantiate(itemUI, itemUIRoot.get());
    UI_Arsenal_ItemUI* tile = go ? go->GetComponent<UI_Arsenal_ItemUI>() : nullptr;
    if (!tile) {
        spdlog::error("arsenal: the tile template carries no UI_Arsenal_ItemUI");
        if (go) engine().world().Destroy(go);
        return nullptr;
    }
    // The listener is set once, when the tile is made; it finds the entry through the tile's
    // current ID, so reuse by another page needs no new listener.
    tile->SetNewListener([this](GameObject* clicked) { ItemUI_OnClick(clicked); });
    itemUIList.emplace_back(tile);
    return tile;
}

void UI_ArsenalManagerUI::HideAllItemUI() {
    for (const auto& tile : itemUIList)
        if (UI_Arsenal_ItemUI* t = tile.get()) t->gameObject()->SetActive(false);
}

// A value of 15 gives "+15% in game!"; the number is shown as stored, without scaling.
std::string UI_ArsenalManagerUI::PropertyValueLine(float value) { return "+" + NumberFormat::General(value) + "% in game!"; }

// Selects entry `index` of the current page and redraws the viewer, tile colours, property lines
// and buttons. When the page has no such entry the old model is still removed, but curShowItem and
// itemID keep their values.
void UI_ArsenalManagerUI::ShowCurrentItem(int index) {
    if (GameObject* model = curShowModel.get()) engine().world().Destroy(model);
    curShowModel = {};
    const auto* list = PageList(pageID);
    if (list && index >= 0 && static_cast<std::size_t>(index) < list->size() && (*list)[static_cast<std::size_t>(index)]) {
        itemID = index;
        curShowItem = (*list)[static_cast<std::size_t>(index)];
        Transform* root = ViewerRoot(pageID);
        // The model goes under the viewer root of its own page; an item without a model to show
        // leaves the viewer empty.
        if (root && curShowItem->uiTemplate()) curShowModel = Instantiate(curShowItem->uiTemplate(), root);
    }
    for (const auto& tile : itemUIList)
        if (UI_Arsenal_ItemUI* t = tile.get())
            if (Text* first = t->gameObject()->GetComponentInChildren<Text>(true))
                first->color(t->ID() == index ? Color::white() : Color::black());
    if (curShowItem && curShowItem->itemInfo.propertyValue) {
        const ShootingPropertyValue& property = *curShowItem->itemInfo.propertyValue;
        if (Image* icon = propertyValueIcon.get()) icon->sprite(property.icon);
        if (Text* t = propertyValueName.get()) t->text(property.name);
        if (Text* t = propertyValueText.get()) t->text(PropertyValueLine(property.value));
        // The pose is set before onModelShown runs, so the callback can adjust the model without
        // being overwritten. Both happen just for an item that has a property value.
        if (GameObject* model = curShowModel.get()) {
            model->transform()->localPosition({0, 0, 0});
            model->transform()->localRotation(Quaternion{1, 0, 0, 0});
            if (onModelShown) onModelShown(model->transform()->parent(), model);
        }
    }
    ShowCurrentButton();
}

// Shows one of the two buttons: a locked item gets the buy button with its price as caption, an
// unlocked one the choose button, whose caption tells whether it is equipped. Call it again after
// the unlock state or a slot changes.
void UI_ArsenalManagerUI::ShowCurrentButton() {
    if (!curShowItem) return;
    if (curShowItem->itemInfo.isUnlock) {
        SetShown(buyButton.get(), false);
        SetShown(chooseButton.get(), true);
        if (GUI_Button* choose = chooseButton.get()) choose->SetText(IsEauipped(*curShowItem) ? kEquippedText : kChooseText);
    } else {
        SetShown(buyButton.get(), true);
        if (GUI_Button* buy = buyButton.get()) buy->SetText(std::to_string(curShowItem->itemInfo.price));
        SetShown(chooseButton.get(), false);
    }
}

void UI_ArsenalManagerUI::ItemUI_OnClick(GameObject* go) {
    // The clicked object may be a child of the tile, so the tile is searched for upwards.
    UI_Arsenal_ItemUI* tile = go ? go->GetComponentInParent<UI_Arsenal_ItemUI>() : nullptr;
    if (!tile) return;
    curShowItemUI = tile;
    ShowCurrentItem(tile->ID());
}

// `state` is used unchecked as an index into button_state; the callers here pass 0 or 1.
void UI_ArsenalManagerUI::SetGunsTabImage(int state) {
    GUI_Button* tab = gunsPageButton.get();
    const auto& sprite = button_state[static_cast<std::size_t>(state)];
    if (!tab || !sprite) return;
    if (auto* image = dynamic_cast<Image*>(tab->targetGraphic())) image->sprite(sprite);
}

void UI_ArsenalManagerUI::gunsPageButton_OnClick() {
    if (pageID != kGunsPage) ShowItemList(kGunsPage);
}

void UI_ArsenalManagerUI::redDotsPageButton_OnClick() {
    SetGunsTabImage(0);
    if (pageID != kRedDotsPage) ShowItemList(kRedDotsPage);
}

void UI_ArsenalManagerUI::bulletsPageButton_OnClick() {
    SetGunsTabImage(0);
    if (pageID != kBulletsPage) ShowItemList(kBulletsPage);
}

// ShowItemList turns the item controls on and ends by showing a buy or choose button for the item
// still selected, so hiding them has to come after it. If the page is already open they are hidden
// already.
void UI_ArsenalManagerUI::boosterPageButton_OnClick() {
    SetGunsTabImage(0);
    if (pageID == kBoosterPage) return;
    ShowItemList(kBoosterPage);
    SetShown(itemUIRoot, false);
    SetShown(itemUIRoot2, true);
    SetShown(chooseButton.get(), false);
    SetShown(buyButton.get(), false);
    SetShown(propertyValueIcon.get(), false);
    SetShown(propertyValueName.get(), false);
    SetShown(propertyValueText.get(), false);
    SetShown(BoosterValueText.get(), true);
}

UI_PurchaseConfirm* UI_ArsenalManagerUI::Confirm() const {
    if (GameObject* go = PurchaseConfirm.get()) return go->GetComponent<UI_PurchaseConfirm>();
    return nullptr;
}

// Checks what can be checked before asking: with 300 coins and a price of 500 the tip opens
// instead of the confirmation. No coins move here; that is left to ConfirmPurchase.
void UI_ArsenalManagerUI::buyButton_OnClick() {
    if (!curShowItem || curShowItem->itemInfo.isUnlock) return;
    // An entry whose item is missing can be neither sold nor shown bought.
    if (!curShowItem->itemTemplate) {
        spdlog::error("arsenal: entry {} of page {} has no item to sell", itemID, pageID);
        return;
    }
    if (PlayerDataManager::inter().gold() < curShowItem->itemInfo.price) {
        if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show();
        return;
    }
    UI_PurchaseConfirm* confirm = Confirm();
    if (!confirm) {
        spdlog::error("arsenal: no purchase confirmation to ask with");
        return;
    }
    // A second tap while the panel is open must not replace the purchase it is asking about.
    if (confirm->isOpen()) return;
    // The listener holds its own reference to the item, so the answer applies to the item asked
    // about even if the selection has changed since.
    confirm->Open(this, kPurchaseTitle, [this, item = curShowItem] { ConfirmPurchase(item); });
}

// Repeats the checks of buyButton_OnClick because the balance or the unlock state may have changed
// while the panel was open. With 800 coins and a price of 500 it leaves 300, then unlocks the
// item.
void UI_ArsenalManagerUI::ConfirmPurchase(const std::shared_ptr<ItemData>& item) {
    if (!item || !item->itemTemplate || item->itemInfo.isUnlock) return;
    PlayerDataManager& profile = PlayerDataManager::inter();
    const int price = item->itemInfo.price;
    if (profile.gold() < price) {
        if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show();
        return;
    }
    profile.gold(profile.gold() - price);
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
    item->Unlock();
    // The buttons belong to the selected item, so they are redrawn just when that is the one
    // bought.
    if (item == curShowItem) ShowCurrentButton();
    // Tiles are matched by the item they hold, not by position, since the pool may be showing
    // another page by now.
    for (const auto& tile : itemUIList)
        if (UI_Arsenal_ItemUI* t = tile.get(); t && t->m_itemData == item) t->SetItemData(item);
}

void UI_ArsenalManagerUI::chooseButton_OnClick() {
    if (!curShowItem || !curShowItem->itemInfo.isUnlock || !curShowItem->itemTemplate) return;
    // The slot follows from the item's own type, not from the page; a type without a slot cannot
    // be equipped.
    Handle<GameObject>* slot = Slot(curShowItem->itemType());
    if (!slot) return;
    *slot = curShowItem->itemTemplate;
    // The caption compares the item with the slots, so it is redrawn after the slot has been
    // written.
    ShowCurrentButton();
    SaveChooseItem(curShowItem->itemType());
}

}  // namespace vantor
