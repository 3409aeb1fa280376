#pragma once
// One booster button of the HUD: shows the booster's icon and stored count, spends one on
// use by setting the shooter's flag for it, and looks grey when none is left or the booster
// is already active this match. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class GameObject;
class GUI_Materials;
class Image;
class ShootingGameBooster;
class Text;

class UI_GameUI_GameBoosterUI : public Component {
public:
    Handle<GUI_Button> button;
    Handle<ShootingGameBooster> booster;
    Handle<GameObject> countUI;
    Handle<Text> countText;
    Handle<Image> icon;
    Handle<GUI_Materials> guiMaterials;
    bool haveBooster = true;

    void Start() override;
    void Update() override;

    // Spends one booster unless the shooter's flag is already set; false when none is left.
    bool UseBooster();
    void SetGrayShader();
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick handler);

private:
    // The shooter's flag for this booster's type, or null without a shooter.
    bool* ShooterFlag() const;
};

}  // namespace vantor
