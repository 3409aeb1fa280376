/*
 * Passes an icon, texts and a click listener on to the parts of a text box, skipping those whose
 * handle is empty.
 */
#include "screens/widgets/GUI_TextBox.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace vantor {

void GUI_TextBox::SetIcon(std::shared_ptr<Sprite> sprite) {
    if (Image* icon = textIcon.get()) icon->sprite(std::move(sprite));
}

void GUI_TextBox::SetText(const std::string& value, const std::string& iconValue) {
    if (Text* t = valueText.get()) t->text(value);
    if (Text* t = iconValueText.get()) {
        t->text(iconValue);
        // Set on each call, so a hidden icon text shows again with the next non-empty value.
        t->gameObject()->SetActive(!iconValue.empty());
    }
}

void GUI_TextBox::AddButtonListener(GUI_Button::OnGUI_ButtonEventClick listener) {
    if (GUI_Button* b = moreButton.get()) b->SetNewListener(std::move(listener));
}

}  // namespace vantor
