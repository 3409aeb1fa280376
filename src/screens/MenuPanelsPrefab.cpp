/*
 * Builds the menu's pop-up panels and its tips toast. Each panel follows one pattern: make a modal
 * frame, add the component that runs it, hand that component the texts and pictures it will
 * change, and point the buttons at its methods. The button handlers capture plain pointers. Those
 * to a component or a root refer to the panel the button sits in and last as long as it does; the
 * exit panel's refer to the caller's PanelsManager, which has to outlive it.
 */
#include "screens/MenuPanelsPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/MenuLayout.h"
#include "screens/PanelsManager.h"
#include "screens/UI_GameLevelInfo.h"
#include "screens/UI_RateUs.h"
#include "screens/UI_TipsUI.h"
#include "screens/UI_TutorialPanel.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

GameObject* BuildLevelInfo(Transform* canvas) {
    Modal modal = BuildModal("LevelInfo", canvas, {840, 984}, "");
    // Live from the start so it registers at once; its first frame hides it.
    auto* info = modal.root->AddComponent<UI_GameLevelInfo>();
    info->levelName = RibbonTitle(modal.panel, 696, "Level:1", 64);

    RectTransform* caption = Box("Caption", modal.panel, {0.5f, 1}, {696, 72}, {0, -168});
    BodyText("Text", caption->transform(), "Score to earn", 44);
    const char* starArt[] = {"UI/stars_1", "UI/stars_2", "UI/stars_3"};
    for (int k = 0; k < 3; ++k) {
        // Rows are 120 high and 144 apart, so they start 264, 408 and 552 units below the panel's
        // top with 24 between them.
        const float y = -264.0f - 144.0f * static_cast<float>(k);
        RectTransform* row = Box("StarRow", modal.panel, {0.5f, 1}, {696, 120}, {0, y});
        SkinImage(row->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
        RectTransform* stars = Box("Stars", row->transform(), {0, 0.5f}, {264, 96}, {156, 0});
        PictureImage(stars->gameObject(), starArt[k]);
        RectTransform* score = Box("Score", row->transform(), {1, 0.5f}, {336, 96}, {-192, 0});
        // The index ties score to picture: entry 0 stands beside the one-star art, entry 2 beside
        // the three-star art.
        info->starScoreText[static_cast<std::size_t>(k)] =
            FitLabel("Text", score->transform(), "0", 64, 32, TextAnchor::MiddleRight);
    }
    // Made without a handler, because no level is known at build time. The panel's component gets
    // the button instead.
    info->playButton = MenuButton("PlayButton", modal.panel, {0.5f, 0}, {480, 168}, {0, 72}, "PLAY",
                                  "UI/Button/button_green", nullptr);
    MenuButton("CloseButton", modal.panel, {1, 1}, {120, 120}, {-12, -12}, "X", "UI/Button/button_red",
               [root = modal.root](GameObject*) { root->SetActive(false); });
    return modal.root;
}

GameObject* BuildRatePrompt(Transform* canvas) {
    Modal modal = BuildModal("RatePanel", canvas, {840, 936}, "Rate us");
    auto* rate = modal.root->AddComponent<UI_RateUs>();
    RectTransform* stars = Box("Stars", modal.panel, {0.5f, 1}, {432, 162}, {0, -168});
    PictureImage(stars->gameObject(), "UI/stars_3");
    RectTransform* text = Box("Text", modal.panel, {0.5f, 1}, {696, 120}, {0, -360});
    BodyText("Text", text->transform(), "Enjoying the range?\nTell us with a rating!", 44);
    // The three buttons only pass the answer on; what is stored and when the panel closes is
    // decided in UI_RateUs.
    MenuButton("RateNow", modal.panel, {0.5f, 0}, {552, 144}, {0, 360}, "Rate now", "UI/Button/button_green",
               [rate](GameObject*) { rate->Rateyes(); });
    MenuButton("NotNow", modal.panel, {0.5f, 0}, {264, 120}, {-144, 192}, "Later", "UI/Button/button_blue",
               [rate](GameObject*) { rate->Rateno(); });
    MenuButton("Never", modal.panel, {0.5f, 0}, {264, 120}, {144, 192}, "Never", "UI/Button/button_grey",
               [rate](GameObject*) { rate->Ratenever(); });
    return modal.root;
}

GameObject* BuildTutorial(Transform* canvas) {
    Modal modal = BuildModal("TutorialPanel", canvas, {840, 1032}, "");
    auto* tutorial = modal.root->AddComponent<UI_TutorialPanel>();
    tutorial->title = RibbonTitle(modal.panel, 696, "", 64);
    // The slot is a pointer to member, naming the field of UI_TutorialPanel that receives the
    // picture, so one loop can fill three different fields.
    struct PageArt {
        const char* name;
        const char* art;
        Handle<Image> UI_TutorialPanel::*slot;
    };
    const PageArt pages[] = {{"Challenge", "UI/Tab/battle", &UI_TutorialPanel::challenge},
                             {"Achievement", "UI/rank_03", &UI_TutorialPanel::achievement},
                             {"Shop", "UI/Tab/store", &UI_TutorialPanel::shop}};
    for (const PageArt& page : pages) {
        // All three pictures occupy the same place, so they are meant to be seen one at a time.
        RectTransform* box = Box(page.name, modal.panel, {0.5f, 1}, {336, 336}, {0, -168});
        tutorial->*page.slot = PictureImage(box->gameObject(), page.art);
    }
    RectTransform* desc = Box("Description", modal.panel, {0.5f, 1}, {696, 216}, {0, -528});
    Text* descText = BodyText("Text", desc->transform(), "", 48);
    // Lets the description carry style tags in its text.
    descText->supportRichText(true);
    tutorial->desc = descText;
    // Closes through the component's own Hide, unlike the level info's close button, which just
    // switches its root off.
    MenuButton("OkButton", modal.panel, {0.5f, 0}, {408, 144}, {0, 72}, "OK", "UI/Button/button_green",
               [tutorial](GameObject*) { tutorial->Hide(); });
    return modal.root;
}

GameObject* BuildExitConfirmation(Transform* canvas, PanelsManager* manager) {
    Modal modal = BuildModal("ExitPanel", canvas, {840, 648}, "Quit");
    RectTransform* text = Box("Text", modal.panel, {0.5f, 1}, {696, 168}, {0, -192});
    BodyText("Text", text->transform(), "Leave the range for now?", 52);
    MenuButton("YesButton", modal.panel, {0.5f, 0}, {312, 144}, {-180, 72}, "Yes", "UI/Button/button_red",
               [manager](GameObject*) { manager->ExitYes(); });
    // ExitNo closes whatever the manager's Exitpanel refers to, so the caller has to store the
    // returned root there for this button to work.
    MenuButton("NoButton", modal.panel, {0.5f, 0}, {312, 144}, {180, 72}, "No", "UI/Button/button_green",
               [manager](GameObject*) { manager->ExitNo(); });
    // PanelsManager::escape flips the panel's active state, so it must start off for the first
    // back press to open it.
    modal.root->SetActive(false);
    return modal.root;
}

void BuildTips(Transform* canvas) {
    // Hangs 264 + 24 = 288 units below the canvas top, just inside the area of the tab screens.
    // Nothing is returned, so the toast takes no slot in the panel manager.
    RectTransform* toast = Box("TipsPanel", canvas, {0.5f, 1}, {768, 120}, {0, -kScreenTop - 24});
    SkinImage(toast->gameObject(), PanelSprite("UI/Panel/panel_dark"))->raycastTarget(false);
    RectTransform* area = Fill("TextArea", toast->transform(), 24);
    FitLabel("Text", area->transform(), UI_TipsUI::kRestingText, 48, 26);
    AppearTween(toast->gameObject());
    toast->gameObject()->AddComponent<UI_TipsUI>();  // hides itself until a tip comes
}

}  // namespace vantor::mainmenu
