#pragma once
// One tile of the arsenal's item list: the item's icon and a status line ("Bullet" when it
// is the player's, "Lock" when not, "Equipped" while it is in its equipment slot), a lock
// marker and an equipped marker; a locked item's tile is greyed. Thread: main thread only.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class GameObject;
class GUI_Materials;
class Image;
class ItemData;
class Text;

class UI_Arsenal_ItemUI : public Component {
public:
    static constexpr const char* kUnlockedText = "Bullet";
    static constexpr const char* kLockedText = "Lock";
    static constexpr const char* kEquippedText = "Equipped";

    Handle<Image> iconImage;
    Handle<GUI_Button> button;
    Handle<Text> statusText;
    Handle<GameObject> lockUI;
    Handle<GameObject> unlockUI;  // the equipped marker
    std::shared_ptr<ItemData> m_itemData;
    int m_ID = 0;
    Handle<GUI_Materials> guiMaterials;

    int ID() const { return m_ID; }

    void SetItemData(std::shared_ptr<ItemData> setData, int setID);
    void SetItemData(std::shared_ptr<ItemData> setData);
    void UpdateUI();
    // The equipped marker follows the equipment slots while the arsenal is there.
    void Update() override;
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent);

private:
    GUI_Materials* Materials();
};

}  // namespace vantor
