#include "content/LobbyViewScenes.h"

#include <functional>

#include "content/GameContent.h"
#include "content/MainMenuScene.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/AvatarManager.h"
#include "screens/MenuLayout.h"
#include "screens/PanelsManager.h"
#include "screens/UI_BattleUI.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

// Runs `open` on the menu's second frame, once every screen has woken and registered.
class OpenOnStart final : public Component {
public:
    std::function<void()> open;
    void Update() override {
        if (++frames_ < 2) return;
        if (open) open();
        enabled(false);
    }

private:
    int frames_ = 0;
};

void StartProfile() {
    if (!SecurePrefs::isInitialized()) SecurePrefs::Init();
    if (!PlayerDataManager::inter().isLoaded()) PlayerDataManager::inter().Init();
    if (!AvatarManager::inter())
        AvatarManager::Create(GameContent::current() ? GameContent::current()->avatars() : std::vector<AvatarData>{});
}

void Press(const char* path) {
    if (GameObject* go = Engine::current().world().Find(path))
        if (auto* button = go->GetComponent<GUI_Button>()) button->OnClick();
}

}  // namespace

void BuildLobbyViewScene(Engine& engine, const Scene& scene) {
    StartProfile();
    BuildMainMenuScene(engine, scene);
    auto* opener = GameObject::Create("OpenOnStart")->AddComponent<OpenOnStart>();
    const std::string name = scene.name;
    opener->open = [name] {
        // The rating prompt may be due on this start; it would cover what the sample shows.
        if (PanelsManager* panels = PanelsManager::instance.get())
            if (GameObject* rate = panels->panels[PanelsManager::kRatePanel].get()) rate->SetActive(false);
        if (name == "settingsview") {
            if (PanelsManager* panels = PanelsManager::instance.get())
                if (GameObject* p = panels->panels[mainmenu::kSettingsPanel].get()) p->SetActive(true);
            return;
        }
        Press("TabBar/Tab_Battle");
        if (name == "matchingview")
            if (Handle<UI_BattleUI> lobby = UI_BattleUI::instance()) lobby->BattleButton_OnClick(nullptr);
    };
}

}  // namespace vantor
