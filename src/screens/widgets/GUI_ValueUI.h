#pragma once
// A value plate: background, icon, value, an optional icon text, event button and slider.
// When created it sizes itself for a 300-unit value (SetWidth); on its first frame the
// optional parts are hidden unless their show flag is set. Missing parts are skipped.
// Thread: main thread only.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Image;
class Slider;
class Text;
class GUI_Button;

class GUI_ValueUI final : public Component {
public:
    static constexpr float kDefaultWidth = 300;

    Handle<Image> background, icon;
    Handle<Text> valueText, iconText;
    Handle<GUI_Button> eventButton;
    Handle<Slider> slider;
    bool showIconText = false, showEventButton = false, showSlider = false;

    void Awake() override { SetWidth(kDefaultWidth); }
    void Start() override;

    // Background (width + 12, 60), slider (width - 20, 40).
    void SetWidth(float width);
    void SetValue(const std::string& value);
    void SetIconValue(const std::string& value);
    void SetSliderValue(float value);
    // Adds a click listener to the event button.
    void SetButtonEvent(std::function<void()> call);
};

}  // namespace vantor
