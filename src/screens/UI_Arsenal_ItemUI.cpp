/*
 * Paints one arsenal tile in two layers. Setting an item runs a one-time repaint of its icon, grey
 * shader, status text and lock marker from the item's unlock state. After that the per-frame
 * update asks the arsenal screen whether the item is equipped and lays the equipped marker and
 * text over that paint. References to scene objects are checked before use, so a tile lacking a
 * part shows the rest.
 */
#include "screens/UI_Arsenal_ItemUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/ItemData.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/widgets/GUI_Materials.h"

namespace vantor {

void UI_Arsenal_ItemUI::SetItemData(std::shared_ptr<ItemData> setData, int setID) {
    m_ID = setID;
    SetItemData(std::move(setData));
}

void UI_Arsenal_ItemUI::SetItemData(std::shared_ptr<ItemData> setData) {
    m_itemData = std::move(setData);
    UpdateUI();
}

// Looks the component up on the tile first and adds one only if there is none, then keeps the
// handle so later repaints skip the search.
GUI_Materials* UI_Arsenal_ItemUI::Materials() {
    if (!guiMaterials) guiMaterials = gameObject()->GetComponent<GUI_Materials>();
    if (!guiMaterials) guiMaterials = gameObject()->AddComponent<GUI_Materials>();
    return guiMaterials.get();
}

void UI_Arsenal_ItemUI::UpdateUI() {
    if (!m_itemData) return;
    const ItemInfo& info = m_itemData->itemInfo;
    if (Image* icon = iconImage.get(); icon && info.icon) icon->sprite(info.icon);
    GUI_Materials* materials = Materials();
    if (info.isUnlock) {
        if (materials) materials->CancelGrayShader();
        if (Text* t = statusText.get()) t->text(kUnlockedText);
        // Hidden even for an equipped item: Update turns the marker back on once it finds the item
        // in its slot.
        if (GameObject* marker = unlockUI.get()) marker->SetActive(false);
        if (GameObject* marker = lockUI.get()) marker->SetActive(false);
    } else {
        if (materials) materials->SetGrayShader();
        if (Text* t = statusText.get()) t->text(kLockedText);
        if (GameObject* marker = unlockUI.get()) marker->SetActive(false);
        if (GameObject* marker = lockUI.get()) marker->SetActive(true);
    }
}

void UI_Arsenal_ItemUI::Update() {
    Handle<UI_ArsenalManagerUI> arsenal = UI_ArsenalManagerUI::instance();
    if (!arsenal || !m_itemData) return;
    if (arsenal->IsEauipped(*m_itemData)) {
        if (GameObject* marker = unlockUI.get()) marker->SetActive(true);
        // Compares before writing, so the text is set on a change and not every frame.
        if (Text* t = statusText.get(); t && t->text() != kEquippedText) t->text(kEquippedText);
    } else {
        if (GameObject* marker = unlockUI.get()) marker->SetActive(false);
        // The item was equipped and another one of its kind has been chosen since.
        if (Text* t = statusText.get(); t && t->text() == kEquippedText)
            t->text(m_itemData->itemInfo.isUnlock ? kUnlockedText : kLockedText);
    }
}

void UI_Arsenal_ItemUI::SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent) {
    if (GUI_Button* b = button.get()) b->SetNewListener(std::move(clickEvent));
}

}  // namespace vantor
