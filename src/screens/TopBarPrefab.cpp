/*
 * Builds the strip across the top of the menu as a tree of objects and hands its changing parts to
 * the UI_MainTopUI placed on the bar itself. The labels start empty; the code here places and
 * skins them, and the component holds the handles to write through. The left group hangs on the
 * bar's bottom left corner, the coins and the settings button on its bottom right corner, so the
 * space between them takes up differences in canvas width.
 */
#include "screens/TopBarPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/PanelsManager.h"
#include "screens/UI_MainTopUI.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UI_ButtonTabGroup.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

void BuildTopBar(Transform* canvas, UI_ButtonTabGroup* tabs) {
    RectTransform* bar = Box("TopBar", canvas, {0.5f, 1}, {0, kTopBarHeight + 24}, {0, 24});
    bar->anchorMin({0, 1});
    bar->anchorMax({1, 1});
    // With the anchors stretched from the left edge to the right edge, the x size is added to the
    // parent's width: on a canvas 1080 wide the bar is 1128 wide.
    bar->sizeDelta({48, kTopBarHeight + 24});
    SkinImage(bar->gameObject(), PanelSprite("UI/Panel/panel_dark"));
    GameObject* topObject = bar->gameObject();
    auto* top = topObject->AddComponent<UI_MainTopUI>();  // reads its fields on its first frame
    top->buttonGroup = tabs;

    // Avatar in a white frame.
    RectTransform* frame = CentredBox("AvatarFrame", bar->transform(), {0, 0}, {168, 168}, {132, 108});
    SkinImage(frame->gameObject(), PanelSprite("UI/Panel/panel"));
    // The inset of 12 on each side leaves a picture 144 units square in the 168 unit frame, so the
    // frame shows as a border.
    RectTransform* avatar = Fill("Avatar", frame->transform(), 12);
    top->Avatarimg = PictureImage(avatar->gameObject(), "UI/Avatar/avatar_01");

    // Name, rank, experience.
    RectTransform* nameBox = CentredBox("Name", bar->transform(), {0, 0}, {384, 60}, {408, 168});
    top->AvatarName = FitLabel("Text", nameBox->transform(), "", 44, 26, TextAnchor::MiddleLeft);
    RectTransform* rankBox = CentredBox("Rank", bar->transform(), {0, 0}, {384, 48}, {408, 114});
    top->RankText = FitLabel("Text", rankBox->transform(), "", 36, 22, TextAnchor::MiddleLeft);

    RectTransform* expBox = CentredBox("Experience", bar->transform(), {0, 0}, {384, 48}, {408, 54});
    SkinImage(expBox->gameObject(), ButtonSprite("UI/Button/button_grey"), {0.55f, 0.6f, 0.7f, 1})
        ->pixelsPerUnitMultiplier(2);
    auto* slider = expBox->gameObject()->AddComponent<Slider>();
    // The slider is used as a progress bar, so it must not react to touches.
    slider->interactable(false);
    RectTransform* fillArea = Fill("FillArea", expBox->transform(), 6);
    RectTransform* fill = Fill("Fill", fillArea->transform());
    Image* fillImage = SkinImage(fill->gameObject(), ButtonSprite("UI/Button/button_green"));
    fillImage->pixelsPerUnitMultiplier(2);
    fillImage->raycastTarget(false);
    slider->fillRect(fill);
    slider->minValue(0);
    // With a range of 0 to 1 the slider's value is the filled fraction: 0.25 fills a quarter of
    // the bar.
    slider->maxValue(1);
    RectTransform* expLabel = Fill("Percent", expBox->transform());
    top->expText = FitLabel("Text", expLabel->transform(), "", 32, 20);
    // Despite the field's name it takes the slider, not the fill picture.
    top->Fillimage = slider;

    // Coins in a pill.
    RectTransform* coins = CentredBox("Coins", bar->transform(), {1, 0}, {288, 96}, {-312, 108});
    SkinImage(coins->gameObject(), PanelSprite("UI/Panel/panel"), {0.2f, 0.25f, 0.36f, 1})->pixelsPerUnitMultiplier(1.5f);
    RectTransform* coin = CentredBox("CoinIcon", coins->transform(), {0, 0.5f}, {96, 96}, {48, 0});
    PictureImage(coin->gameObject(), "UI/coin");
    // The icon covers 0 to 96 of the 288 unit pill and this box 108 to 264, so the two do not
    // overlap.
    RectTransform* goldBox = CentredBox("Gold", coins->transform(), {0, 0.5f}, {156, 72}, {186, 0});
    top->goldText = FitLabel("Text", goldBox->transform(), "", 48, 26, TextAnchor::MiddleRight);

    // Settings.
    GUI_Button* settings = MenuButton("SettingsButton", bar->transform(), {1, 0}, {120, 120}, {-84, 108}, "",
                                      "UI/Button/button_blue", [](GameObject*) {
                                          // The manager is looked up at the tap, not while the bar
                                          // is built, so the build order of the two does not
                                          // matter; without a manager or panel the tap does
                                          // nothing.
                                          if (PanelsManager* panels = PanelsManager::instance.get())
                                              if (GameObject* p = panels->panels[kSettingsPanel].get()) p->SetActive(true);
                                      },
                                      true);
    RectTransform* gear = Fill("Icon", settings->transform(), 18);
    PictureImage(gear->gameObject(), "UI/Tab/settings");
}

}  // namespace vantor::mainmenu
