#pragma once
// A value with an icon and an optional second text beside the icon ("1250" and "x2"), and
// a "more" button. Missing parts are skipped. Thread: main thread only.
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class Image;
class Text;

class GUI_TextBox final : public Component {
public:
    Handle<Image> textIcon;
    Handle<Text> valueText, iconValueText;
    Handle<GUI_Button> moreButton;

    void SetIcon(std::shared_ptr<Sprite> sprite);
    void SetText(const std::string& value) { SetText(value, ""); }
    // An empty icon text hides it.
    void SetText(const std::string& value, const std::string& iconValue);
    void AddButtonListener(GUI_Button::OnGUI_ButtonEventClick listener);
};

}  // namespace vantor
