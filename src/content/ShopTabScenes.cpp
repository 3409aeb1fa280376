#include "content/ShopTabScenes.h"

#include "content/MainMenuScene.h"
#include "platform/core/Core.h"
#include "screens/UI_RateUs.h"
#include "screens/widgets/TutorialPanelLink.h"
#include "screens/widgets/UI_ButtonTabGroup.h"

namespace vantor {

namespace {

// Switches the menu's tab bar to one tab on the first frame, once the bar has laid itself out.
class OpenTab final : public Component {
public:
    UIType type = UIType::Arsenal;
    void Update() override {
        for (UI_ButtonTabGroup* bar : engine().world().FindObjectsOfType<UI_ButtonTabGroup>()) bar->ShowUI(type);
        // As a tap on the tab would; and the rate prompt closes itself only in the menu's own scene.
        if (TutorialPanelLink* tutorial = TutorialPanelLink::current()) tutorial->Hide();
        for (UI_RateUs* rate : engine().world().FindObjectsOfType<UI_RateUs>()) rate->gameObject()->SetActive(false);
        enabled(false);
    }
};

void MenuOn(Engine& engine, const Scene& scene, UIType type) {
    BuildMainMenuScene(engine, scene);
    GameObject::Create("OpenTab")->AddComponent<OpenTab>()->type = type;
}

}  // namespace

void BuildArsenalTabScene(Engine& engine, const Scene& scene) { MenuOn(engine, scene, UIType::Arsenal); }
void BuildStoreTabScene(Engine& engine, const Scene& scene) { MenuOn(engine, scene, UIType::Store); }

}  // namespace vantor
