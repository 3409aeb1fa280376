/*
 * Fills a store tile's texts, icon and buy button from one pack. Each widget is looked up through
 * its handle and skipped when that is empty, so a partly wired tile still shows the rest.
 */
#include "screens/UI_Store_ItemUI.h"

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vantor {

void UI_Store_ItemUI::SetData(const StoreItemData& data) {
    m_data = data;
    if (Text* t = price.get()) t->text(std::to_string(data.price));
    // A pack without a booster, or a booster without an icon, leaves the picture as it was.
    if (Image* i = icon.get(); i && data.booster && data.booster->icon) i->sprite(data.booster->icon);
    if (Text* t = itemName.get()) t->text(data.name);
    if (Text* t = getCount.get()) t->text("+" + std::to_string(data.count));
}

void UI_Store_ItemUI::SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent) {
    if (GUI_Button* b = buyButton.get()) b->SetNewListener(std::move(clickEvent));
}

std::string UI_Store_ItemUI::AvailableLine(int count) {
    return "Available: <color='orange'>" + std::to_string(count) + "</color>";
}

void UI_Store_ItemUI::SetAvailable(int count) {
    if (Text* t = availableCount.get()) t->text(AvailableLine(count));
}

}  // namespace vantor
