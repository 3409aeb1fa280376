#pragma once
// One pack tile of the coin store: the booster's icon, the pack's name, "+count", the price
// on the buy button and how many of the booster the player has. Thread: main thread only.
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/StoreItemData.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class Image;
class Text;

class UI_Store_ItemUI : public Component {
public:
    Handle<GUI_Button> buyButton;
    Handle<Image> icon;
    Handle<Text> price, itemName, getCount, availableCount;
    std::optional<StoreItemData> m_data;

    // The pack shown, or null before SetData.
    const StoreItemData* getData() const { return m_data ? &*m_data : nullptr; }
    void SetData(const StoreItemData& data);
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent);
    // "Available: <color='orange'>" + count + "</color>".
    void SetAvailable(int count);
    static std::string AvailableLine(int count);
};

}  // namespace vantor
