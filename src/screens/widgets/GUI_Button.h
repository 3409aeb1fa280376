#pragma once
// The button every screen is built from: one click handler set from code (a new one
// replaces the old), and a grey look during which clicks are ignored.
// Thread: main thread only.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "platform/ui/Button.h"

namespace vantor {

class GameObject;
class Text;

class GUI_Button : public Button {
public:
    // Called with the button's own object.
    using OnGUI_ButtonEventClick = std::function<void(GameObject* go)>;
    static constexpr int kClicksDelivered = 2;
    static constexpr int kClicksIgnored = 0;

    OnGUI_ButtonEventClick onButtonEventClick;
    int buttonEventState = kClicksDelivered;
    Handle<Text> buttonText;
    std::shared_ptr<Material> buttonDefulMaterial;
    std::shared_ptr<Material> buttonGrayMaterial;

    void Awake() override;

    void SetNewListener(OnGUI_ButtonEventClick clickEvent);
    void OnClick();
    // Sets the caption when the button has one.
    void SetText(std::string_view str);
    void SetGrayShader();
    void CancelGrayShader();
    bool isGray() const { return buttonEventState != kClicksDelivered; }
    // Restores or greys the button, then shows or hides its object.
    void SetActive(bool active);

private:
    Text* FindText();
};

}  // namespace vantor
