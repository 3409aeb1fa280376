#pragma once
// The coin store tab: a shelf of booster packs bought with coins through the shared
// UI_PurchaseConfirm. The shelf is built on the store's first frame, a tile per pack in
// catalogue order (a pack without its booster gets none); afterwards only the availability
// lines change, each showing the stored count of its own pack's booster.
//
// A pack is chosen with enough coins only ("Lack of coin!" otherwise); the confirmation is
// tied to the tile it was opened for, closes when the tab changes, and tests the coins again
// when confirmed, so a purchase can never make the coins negative. Thread: main thread only.
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Handle.h"
#include "screens/StoreItemData.h"
#include "screens/widgets/MenuScreenLink.h"

namespace vantor {

class GameObject;
class Transform;
class UI_PurchaseConfirm;
class UI_Store_ItemUI;

class UI_StoreManagerUI final : public Zarn_ComponentSingletonObject<UI_StoreManagerUI>, public MenuScreen {
public:
    static constexpr const char* kLackOfCoin = "Lack of coin!";
    static constexpr const char* kPurchaseSuccess = "Purchase success!";

    Prefab itemUI;  // builds one tile carrying a UI_Store_ItemUI
    Handle<Transform> itemUIRoot;
    Handle<GameObject> PurchaseConfirm;
    Handle<UI_Store_ItemUI> thisItemUI;
    std::vector<StoreItemData> itemDatas;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;

    void ItemUI_OnClick(GameObject* go);
    void Puchase_OnClick(GameObject* go);
    void ResetAllAvailable();

private:
    void Purchase(const Handle<UI_Store_ItemUI>& tile);
    UI_PurchaseConfirm* Confirm() const;
};

}  // namespace vantor
