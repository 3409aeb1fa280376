/*
 * Routes the base button's click to one replaceable handler and ties the grey look to ignoring
 * clicks. Awake subscribes OnClick once, so SetNewListener only swaps the stored function.
 * SetGrayShader and CancelGrayShader change the material and the click state together.
 */
#include "screens/widgets/GUI_Button.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace vantor {

void GUI_Button::Awake() {
    Button::Awake();
    onClick.Subscribe(Handle<Object>(this), [this] { OnClick(); });
    FindText();
    Resources& resources = engine().resources();
    // Materials assigned beforehand are kept; the defaults fill only the empty ones.
    if (!buttonDefulMaterial) buttonDefulMaterial = resources.Load<Material>(Graphic::kDefaultMaterialName);
    if (!buttonGrayMaterial) buttonGrayMaterial = resources.Load<Material>(Graphic::kGreyMaterialName);
}

Text* GUI_Button::FindText() {
    // Searches inactive children too and keeps the result, so later captions need no new search.
    if (!buttonText) buttonText = gameObject()->GetComponentInChildren<Text>(true);
    return buttonText.get();
}

void GUI_Button::SetNewListener(OnGUI_ButtonEventClick clickEvent) { onButtonEventClick = std::move(clickEvent); }

void GUI_Button::OnClick() {
    // The state holds back this handler only; others subscribed to onClick directly, such as a
    // click sound, are not filtered here.
    if (buttonEventState == kClicksDelivered && onButtonEventClick) onButtonEventClick(gameObject());
}

void GUI_Button::SetText(std::string_view str) {
    if (Text* text = FindText()) text->text(std::string(str));
}

void GUI_Button::SetGrayShader() {
    if (Graphic* graphic = targetGraphic()) {
        graphic->material(buttonGrayMaterial);
        graphic->grey(true);
    }
    // Set even without a target graphic, so clicks are ignored though nothing looks grey.
    buttonEventState = kClicksIgnored;
}

void GUI_Button::CancelGrayShader() {
    if (Graphic* graphic = targetGraphic()) {
        graphic->material(buttonDefulMaterial);
        graphic->grey(false);
    }
    buttonEventState = kClicksDelivered;
}

void GUI_Button::SetActive(bool active) {
    if (active)
        CancelGrayShader();
    else
        SetGrayShader();
    // Hiding also leaves the button grey, so show it again with SetActive(true) here; activating
    // the object alone would leave its clicks ignored.
    gameObject()->SetActive(active);
}

}  // namespace vantor
