/*
 * Builds the menu's video button with its picture and a pill naming the reward, grouped in one
 * corner box, and returns the button rather than the box.
 */
#include "ads/WatchVideoPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/MenuLayout.h"
#include "screens/PanelsManager.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

GUI_Button* BuildWatchVideoButton(Transform* screen) {
    RectTransform* area = CentredBox("WatchVideo", screen, {1, 0}, {kCornerButtonWidth, kCornerButtonHeight},
                                    {-kCornerButtonCentreX, kCornerButtonCentreY});
    // The centre lies 84 below the area's top edge, half of the 168 height, so the button's top is
    // flush with the area.
    GUI_Button* button = MenuButton("VideoButton", area->transform(), {0.5f, 1}, {168, 168}, {0, -84}, "",
                                    "UI/Button/button_green",
                                    [](GameObject*) {
                                        // The panel manager is looked up at each tap and not when
                                        // the button is built; with none alive the tap does
                                        // nothing.
                                        if (PanelsManager* panels = PanelsManager::instance.get()) panels->Watchvideo();
                                    },
                                    true);
    RectTransform* icon = Fill("Icon", button->transform(), 24);
    PictureImage(icon->gameObject(), "house/coins_video");

    RectTransform* pill = Box("Reward", area->transform(), {0.5f, 0}, {240, 60}, {0, 0});
    SkinImage(pill->gameObject(), PanelSprite("UI/Panel/panel_dark"))->pixelsPerUnitMultiplier(2);
    RectTransform* textBox = Fill("Text", pill->transform(), 6);
    // Fixed text, to be kept equal to AdsController::kRewardCoins.
    FitLabel("Label", textBox->transform(), "+500", 36, 22);
    return button;
}

}  // namespace vantor::mainmenu
