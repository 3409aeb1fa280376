#include "screens/UpdatePanelPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/PanelsManager.h"
#include "screens/UI_UpdateNotice.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

GameObject* BuildUpdatePanel(Transform* canvas, PanelsManager* manager) {
    Modal modal = BuildModal("UpdatePanel", canvas, {840, 816}, "New version");
    RectTransform* icon = Box("Icon", modal.panel, {0.5f, 1}, {216, 216}, {0, -168});
    PictureImage(icon->gameObject(), "UI/crosshair");
    RectTransform* text = Box("Text", modal.panel, {0.5f, 1}, {696, 168}, {0, -408});
    BodyText("Text", text->transform(), "A new version is out.\nUpdate to play online.", 44);
    const Handle<PanelsManager> owner(manager);
    MenuButton("UpdateButton", modal.panel, {0.5f, 0}, {312, 144}, {180, 72}, "Update", "UI/Button/button_green",
               [owner](GameObject*) {
                   if (PanelsManager* m = owner.get()) m->UpdateVesrion();
               });
    MenuButton("LaterButton", modal.panel, {0.5f, 0}, {312, 144}, {-180, 72}, "Later", "UI/Button/button_grey",
               [root = Handle<GameObject>(modal.root)](GameObject*) {
                   if (GameObject* r = root.get()) r->SetActive(false);
               });
    modal.root->SetActive(false);
    manager->gameObject()->AddComponent<UI_UpdateNotice>()->panel = modal.root;
    return modal.root;
}

void BuildVideoButton(Transform* screen) {
    RectTransform* area = CentredBox("FreeCoins", screen, {1, 0}, {240, 216}, {-132, 108});
    GUI_Button* button = MenuButton("VideoButton", area->transform(), {0.5f, 1}, {168, 168}, {0, -84}, "",
                                    "UI/Button/button_green",
                                    [](GameObject*) {
                                        if (PanelsManager* m = PanelsManager::instance.get()) m->Watchvideo();
                                    },
                                    true);
    RectTransform* icon = Fill("Icon", button->transform(), 30);
    PictureImage(icon->gameObject(), "UI/coin");
    RectTransform* pill = Box("Caption", area->transform(), {0.5f, 0}, {240, 60}, {0, 0});
    SkinImage(pill->gameObject(), PanelSprite("UI/Panel/panel_dark"))->pixelsPerUnitMultiplier(2);
    RectTransform* textBox = Fill("Text", pill->transform(), 6);
    FitLabel("Label", textBox->transform(), "Free coins", 36, 22);
}

}  // namespace vantor::mainmenu
