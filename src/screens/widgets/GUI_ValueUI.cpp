/*
 * Fills and sizes the parts of a value plate, passing over empty handles; Awake applies the
 * default width, and Start later hides optional parts whose flags are still false.
 */
#include "screens/widgets/GUI_ValueUI.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {
void Size(Component* c, Vector2 size) {
    if (!c) return;
    if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) rt->sizeDelta(size);
}
void Show(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

// This only hides: a set flag leaves its part as it was, rather than activating it.
void GUI_ValueUI::Start() {
    if (!showIconText) Show(iconText.get(), false);
    if (!showEventButton) Show(eventButton.get(), false);
    if (!showSlider) Show(slider.get(), false);
}

void GUI_ValueUI::SetWidth(float width) {
    // A width of 300 gives a background 312 wide and a slider 280 wide.
    Size(background.get(), {width + 12, 60});
    Size(slider.get(), {width - 20, 40});
}

void GUI_ValueUI::SetValue(const std::string& value) {
    if (Text* t = valueText.get()) t->text(value);
}

void GUI_ValueUI::SetIconValue(const std::string& value) {
    if (Text* t = iconText.get()) t->text(value);
}

void GUI_ValueUI::SetSliderValue(float value) {
    if (Slider* s = slider.get()) s->value(value);
}

void GUI_ValueUI::SetButtonEvent(std::function<void()> call) {
    // An empty call is dropped here, since invoking an empty std::function throws when the click
    // comes.
    if (GUI_Button* b = eventButton.get(); b && call) b->onClick.Subscribe(Handle<Object>(this), std::move(call));
}

}  // namespace vantor
