#include "screens/widgets/TabBarPrefab.h"

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Resources.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"
#include "platform/ui/Outline.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/UI_ButtonTab.h"
#include "screens/widgets/UI_ButtonTabGroup.h"
#include "screens/widgets/UIType.h"
#include "screens/widgets/UiKit.h"

namespace vantor {

using namespace ui;

namespace {

struct TabArt {
    UIType type;
    const char* object;
    const char* caption;
    const char* icon;
};

// In UIType order: the bar lays tabs out in the order they are listed.
constexpr TabArt kTabs[] = {
    {UIType::GameLevel, "Tab_GameLevel", "Levels", "UI/Tab/home"},
    {UIType::About, "Tab_About", "Awards", "UI/star"},
    {UIType::Battle, "Tab_Battle", "Battle", "UI/Tab/battle"},
    {UIType::Arsenal, "Tab_Arsenal", "Arsenal", "UI/Tab/arsenal"},
    {UIType::Store, "Tab_Store", "Store", "UI/Tab/store"},
};

constexpr Color kStripColor{1, 1, 1, 1};
constexpr float kIconSize = 120;
constexpr float kNameHeight = 44;
constexpr int kNameFontSize = 30;

RectTransform* AddRect(GameObject* go) { return go->AddComponent<RectTransform>(); }

UI_ButtonTab* BuildTab(const TabArt& art, Transform* bar, const std::shared_ptr<Sprite>& face) {
    GameObject* go = Child(art.object, bar);
    AddRect(go)->sizeDelta({tabbar::kTabHeight, tabbar::kTabHeight});
    Image* background = SkinImage(go, face, tabbar::kStandardColor);

    // The icon sits a little low, leaving the top of the tab to the name.
    GameObject* icon = Child("Icon", go->transform());
    AddRect(icon)->sizeDelta({kIconSize, kIconSize});
    PictureImage(icon, PictureSprite(art.icon));

    Text* label = FitLabel("Name", go->transform(), art.caption, kNameFontSize, 18);
    RectTransform* nameRect = label->rectTransform();
    nameRect->anchorMin({0, 1});
    nameRect->anchorMax({1, 1});
    nameRect->pivot({0.5f, 1});
    nameRect->sizeDelta({-12, kNameHeight});
    nameRect->anchoredPosition({0, -2});

    auto* button = go->AddComponent<GUI_Button>();
    button->targetGraphic(background);
    auto* tab = go->AddComponent<UI_ButtonTab>();
    tab->uiType = art.type;
    tab->highlightColor = tabbar::kHighlightColor;
    tab->standardColor = tabbar::kStandardColor;
    tab->highlightPopTime = kPopSeconds;
    return tab;
}

}  // namespace

UI_ButtonTabGroup* BuildTabBar(Transform* canvas) {
    // The strip runs the full width of the canvas along its bottom edge, and a little past
    // it so its lower rounded corners stay off screen.
    GameObject* strip = Child("TabBarStrip", canvas);
    RectTransform* stripRect = AddRect(strip);
    stripRect->anchorMin({0, 0});
    stripRect->anchorMax({1, 0});
    stripRect->pivot({0.5f, 0});
    stripRect->sizeDelta({48, tabbar::kStripHeight + 24});
    stripRect->anchoredPosition({0, -24});
    SkinImage(strip, PanelSprite("UI/Panel/panel_dark"), kStripColor);

    // The group keeps a centred pivot: the tabs are placed about its middle.
    GameObject* group = Child("TabBar", canvas);
    RectTransform* groupRect = AddRect(group);
    groupRect->anchorMin({0, 0});
    groupRect->anchorMax({1, 0});
    groupRect->pivot({0.5f, 0.5f});
    groupRect->sizeDelta({0, tabbar::kTabHeight});
    groupRect->anchoredPosition({0, (tabbar::kStripHeight - 24) * 0.5f + 12});
    auto* bar = group->AddComponent<UI_ButtonTabGroup>();
    bar->buttonHigh = tabbar::kTabHeight;

    const auto face = PanelSprite("UI/Panel/panel");
    for (const TabArt& art : kTabs) bar->buttons.emplace_back(BuildTab(art, group->transform(), face));
    return bar;
}

}  // namespace vantor
