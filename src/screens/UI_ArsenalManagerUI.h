#pragma once
// The arsenal tab: pages of guns, red-dot scopes and bullets (and a booster page), a tile per
// item, the shown item turning in the model viewer, and the buy and choose buttons.
//
// The three equipment slots of GameController are filled from the stored choices when the
// screen is created with the menu and whenever the player chooses, so the next match takes
// them. A stored choice that is negative, beyond its list or not the player's reads as entry
// 0 of its kind; an entry without its item object is skipped (the slot stays as it was).
//
// Buying goes through the shared UI_PurchaseConfirm: the confirmation is tied to the item it
// was opened for, closes on a page or tab change, and takes the coins only when the yes is
// given, after checking again that the item exists, is still locked and is affordable.
// Thread: main thread only.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "screens/ItemData.h"
#include "screens/widgets/MenuScreenLink.h"

namespace vantor {

class Camera;
class GUI_Button;
class Image;
class Text;
class Transform;
class UI_Arsenal_ItemUI;
class UI_PurchaseConfirm;

class UI_ArsenalManagerUI final : public Zarn_ComponentSingletonObject<UI_ArsenalManagerUI>, public MenuScreen {
public:
    static constexpr int kGunsPage = 0, kRedDotsPage = 1, kBulletsPage = 2, kBoosterPage = 3;
    // Where the chosen index of each kind (ItemData::kGun, kRedDot, kBullet) is stored.
    static constexpr const char* kChooseKeys[3] = {"PlayerChooseGunID", "PlayerChooseSnipeMirrorID",
                                                   "PlayerChooseBulletID"};
    static constexpr const char* kPurchaseTitle = "Purchase";
    static constexpr const char* kChooseText = "Choose";
    static constexpr const char* kEquippedText = "Equipped";

    std::array<std::shared_ptr<Sprite>, 2> button_state;
    Handle<Camera> arsenalCamera;
    std::vector<std::shared_ptr<ItemData>> gunDatas, redDotDatas, bulletDatas;
    Prefab itemUI;  // builds one tile carrying a UI_Arsenal_ItemUI
    Handle<Transform> itemUIRoot;
    Handle<Transform> itemUIRoot2;
    Handle<Transform> gunRoot, redDotRoot, bulletRoot;
    Handle<Image> propertyValueIcon;
    Handle<Text> pageNameText, introductionText;
    Handle<Text> propertyValueName, propertyValueText;
    Handle<Text> BoosterValueText;
    Handle<GUI_Button> gunsPageButton, redDotsPageButton, bulletsPageButton, boosterPageButton, buyButton, chooseButton;
    Color buttonShowColor = Color::white();
    Color buttonHideColor = Color::black();
    std::vector<Handle<UI_Arsenal_ItemUI>> itemUIList;
    int pageID = kGunsPage;
    int itemID = 0;
    std::shared_ptr<ItemData> curShowItem;
    Handle<UI_Arsenal_ItemUI> curShowItemUI;
    Handle<GameObject> curShowModel;
    Handle<GameObject> PurchaseConfirm;
    // Called with the viewer root and the new model each time one is shown, so the viewer
    // can frame it (the screen itself only places it at the root).
    std::function<void(Transform* root, GameObject* model)> onModelShown;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;

    void LoadChooseItem();
    void SaveChooseItem(int type);
    bool IsEauipped(const ItemData& thisData) const;

    void ShowItemList(int page);
    void SetItemUIList(int page);
    UI_Arsenal_ItemUI* GetItemUI(int index);
    UI_Arsenal_ItemUI* GetItemUI();
    void HideAllItemUI();
    void ShowCurrentItem(int index);
    void ShowCurrentButton();
    void SetSelectPageButton(GUI_Button* button);
    void ItemUI_OnClick(GameObject* go);

    void gunsPageButton_OnClick();
    void redDotsPageButton_OnClick();
    void bulletsPageButton_OnClick();
    void boosterPageButton_OnClick();
    void buyButton_OnClick();
    void chooseButton_OnClick();

    // The list of a page (0..2), or null.
    const std::vector<std::shared_ptr<ItemData>>* PageList(int page) const;
    // "+10% in game!" for a value of 10.
    static std::string PropertyValueLine(float value);

private:
    void ConfirmPurchase(const std::shared_ptr<ItemData>& item);
    UI_PurchaseConfirm* Confirm() const;
    void SetGunsTabImage(int state);
    Transform* ViewerRoot(int page) const;
};

}  // namespace vantor
