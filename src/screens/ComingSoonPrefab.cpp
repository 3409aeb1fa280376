/*
 * Walks a small table of tabs and builds a panel for each, with ComingSoonBody filling in the
 * rows. A component on each area answers Show and Hide by switching the whole area on and off. It
 * registers under its tab type when built and unregisters under the same type when destroyed.
 */
#include "screens/ComingSoonPrefab.h"

#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "screens/MenuLayout.h"
#include "screens/widgets/MenuScreenLink.h"
#include "screens/widgets/UIType.h"
#include "screens/widgets/UiKit.h"

namespace vantor::mainmenu {

using namespace ui;

// Offsets run down from the parent's top edge: the 264 high icon and a gap of 24 put the name at
// top + 288, and the name's 96 puts the notice at top + 384. With the top of 96 used below, the
// rows start at 96, 384 and 480.
void ComingSoonBody(Transform* parent, const char* icon, const std::string& name, float top) {
    RectTransform* pic = Box("Icon", parent, {0.5f, 1}, {264, 264}, {0, -top});
    PictureImage(pic->gameObject(), icon);
    RectTransform* nameBox = Box("Name", parent, {0.5f, 1}, {648, 96}, {0, -top - 288});
    FitLabel("Text", nameBox->transform(), name, 72, 36);
    RectTransform* soon = Box("ComingSoon", parent, {0.5f, 1}, {648, 72}, {0, -top - 384});
    BodyText("Text", soon->transform(), "Coming soon", 52);
}

namespace {

class ComingSoonScreen final : public Component, public MenuScreen {
public:
    // BuildComingSoonScreens replaces this default. OnDestroy unregisters under it, so it has to
    // match the type given to Register.
    UIType type = UIType::About;
    void OnDestroy() override { MenuScreenLink::Unregister(type, this); }
    void Show() override { gameObject()->SetActive(true); }
    void Hide() override { gameObject()->SetActive(false); }
};

struct TabInfo {
    UIType type;
    const char* object;
    const char* caption;
    const char* icon;
};
constexpr TabInfo kComingSoonTabs[] = {
    {UIType::Battle, "ComingSoon_Battle", "Battle", "UI/Tab/battle"},
    {UIType::Arsenal, "ComingSoon_Arsenal", "Arsenal", "UI/Tab/arsenal"},
    {UIType::Store, "ComingSoon_Store", "Store", "UI/Tab/store"},
};

}  // namespace

void BuildComingSoonScreens(Transform* canvas) {
    for (const TabInfo& tab : kComingSoonTabs) {
        RectTransform* area = ScreenArea(tab.object, canvas);
        RectTransform* panel = Box("Panel", area->transform(), {0.5f, 0.5f}, {840, 720}, {0, 48});
        SkinImage(panel->gameObject(), PanelSprite("UI/Panel/panel"));
        ComingSoonBody(panel->transform(), tab.icon, tab.caption, 96);
        AppearTween(panel->gameObject());
        auto* screen = area->gameObject()->AddComponent<ComingSoonScreen>();
        screen->type = tab.type;
        MenuScreenLink::Register(tab.type, screen, screen);
        area->gameObject()->SetActive(false);
    }
}

}  // namespace vantor::mainmenu
