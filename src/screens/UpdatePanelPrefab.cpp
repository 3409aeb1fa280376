/*
 * Builds the new-version window as a modal with an icon, a text and two buttons, and returns its
 * root hidden. The update button goes to the panel manager, the later button hides the root, and a
 * UI_UpdateNotice added to the manager's object opens it. The manager must not be null, since that
 * component is added through it.
 */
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
    // The click handler keeps a handle instead of the raw pointer, so a click without a live
    // manager does nothing.
    const Handle<PanelsManager> owner(manager);
    // The two buttons are 312 wide and sit 360 apart, at 180 and -180, which leaves 48 between
    // them.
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

}  // namespace vantor::mainmenu
