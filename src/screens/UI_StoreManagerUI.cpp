/*
 * Builds the coin store's shelf from itemDatas and sells the packs on it. A tile click checks the
 * coins and opens the shared confirmation, whose yes runs Purchase; that checks again, takes the
 * coins, adds to the booster and updates the tiles. Tiles and the confirmation are reached through
 * handles, so each step tests whether its object is still there.
 */
#include "screens/UI_StoreManagerUI.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "profile/PlayerDataManager.h"
#include "screens/UI_MainTopUI.h"
#include "screens/UI_PurchaseConfirm.h"
#include "screens/UI_Store_ItemUI.h"
#include "screens/UI_TipsUI.h"

namespace vantor {

namespace {

void Tip(const char* text) {
    if (Handle<UI_TipsUI> tips = UI_TipsUI::instance()) tips->Show(text);
}

}  // namespace

void UI_StoreManagerUI::Awake() {
    SetInstance(this);
    MenuScreenLink::Register(UIType::Store, this, this);
}

void UI_StoreManagerUI::OnDestroy() { MenuScreenLink::Unregister(UIType::Store, this); }

void UI_StoreManagerUI::Show() { gameObject()->SetActive(true); }

void UI_StoreManagerUI::Hide() {
    // Closed before the store hides, so no question about a pack outlives the screen that asked
    // it. CloseFor leaves another screen's confirmation open.
    if (UI_PurchaseConfirm* confirm = Confirm()) confirm->CloseFor(this);
    gameObject()->SetActive(false);
}

void UI_StoreManagerUI::Start() {
    if (!itemUI || !itemUIRoot) {
        spdlog::error("store: no tile template or shelf to build the store with");
        return;
    }
    for (std::size_t i = 0; i < itemDatas.size(); ++i) {
        const StoreItemData& data = itemDatas[i];
        ShootingGameBooster* booster = data.booster.get();
        if (!booster) {
            spdlog::error("store: pack {} (\"{}\") has no booster; it is left off the shelf", i, data.name);
            continue;
        }
        // Loaded before its count is read for the tile below.
        booster->Load();
        GameObject* go = Instantiate(itemUI, itemUIRoot.get());
        auto* tile = go ? go->GetComponent<UI_Store_ItemUI>() : nullptr;
        if (!tile) {
            spdlog::error("store: the tile template carries no UI_Store_ItemUI");
            // The copy without a tile component is removed, and the loop ends because every
            // further copy would come from the same template.
            if (go) engine().world().Destroy(go);
            return;
        }
        tile->SetData(data);
        tile->SetNewListener([this](GameObject* clicked) { ItemUI_OnClick(clicked); });
        tile->SetAvailable(booster->count());
    }
}

// Gives null when the panel is not set or its object lacks the component; callers must test for
// it.
UI_PurchaseConfirm* UI_StoreManagerUI::Confirm() const {
    if (GameObject* go = PurchaseConfirm.get()) return go->GetComponent<UI_PurchaseConfirm>();
    return nullptr;
}

void UI_StoreManagerUI::ItemUI_OnClick(GameObject* go) {
    UI_PurchaseConfirm* confirm = Confirm();
    // While a confirmation is open the pack it asks about stays the one being bought.
    if (confirm && confirm->isOpen()) return;
    // The clicked object may lie below the tile, hence the search through its parents.
    UI_Store_ItemUI* tile = go ? go->GetComponentInParent<UI_Store_ItemUI>() : nullptr;
    const StoreItemData* data = tile ? tile->getData() : nullptr;
    if (!data || !data->booster) return;
    // Exactly the price is enough: with a price of 500, 500 coins pass and 499 bring the tip.
    if (PlayerDataManager::inter().gold() < data->price) {
        Tip(kLackOfCoin);
        return;
    }
    if (!confirm) {
        spdlog::error("store: no purchase confirmation to ask with");
        return;
    }
    thisItemUI = tile;
    // The handle is captured by value, so the yes buys the tile asked about even if thisItemUI
    // changes, and yields null in Purchase if that tile is gone.
    confirm->Open(this, data->name, [this, chosen = Handle<UI_Store_ItemUI>(tile)] { Purchase(chosen); });
}

void UI_StoreManagerUI::Puchase_OnClick(GameObject*) {
    // Closes this store's own question first, so its yes cannot buy the pack a second time. Before
    // any tile was chosen thisItemUI is empty and Purchase does nothing.
    if (UI_PurchaseConfirm* confirm = Confirm()) confirm->CloseFor(this);
    Purchase(thisItemUI);
}

void UI_StoreManagerUI::Purchase(const Handle<UI_Store_ItemUI>& chosen) {
    UI_Store_ItemUI* tile = chosen.get();
    const StoreItemData* data = tile ? tile->getData() : nullptr;
    ShootingGameBooster* booster = data ? data->booster.get() : nullptr;
    if (!booster) return;
    PlayerDataManager& profile = PlayerDataManager::inter();
    // Coins can change while the panel is open (a reward, another screen): test again.
    if (profile.gold() < data->price) {
        Tip(kLackOfCoin);
        return;
    }
    // With 1200 coins and a price of 500, 700 remain. The check above keeps the balance from going
    // below zero.
    profile.gold(profile.gold() - data->price);
    booster->ChangeCount(data->count);
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
    tile->SetAvailable(booster->count());
    // Packs that share a booster all need the new count, not just the tile that was bought.
    ResetAllAvailable();
    Tip(kPurchaseSuccess);
}

void UI_StoreManagerUI::ResetAllAvailable() {
    Transform* root = itemUIRoot.get();
    if (!root) return;
    for (std::size_t i = 0; i < root->childCount(); ++i) {
        auto* tile = root->GetChild(i)->gameObject()->GetComponent<UI_Store_ItemUI>();
        // Children of the shelf that are not tiles, or hold no data, are passed over.
        const StoreItemData* data = tile ? tile->getData() : nullptr;
        // Each tile shows its own pack's booster, so a pack left off the shelf shifts nothing.
        if (data && data->booster) tile->SetAvailable(data->booster->count());
    }
}

}  // namespace vantor
