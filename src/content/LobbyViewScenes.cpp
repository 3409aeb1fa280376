/*
 * Builds the main menu and opens it on the screen that the scene's name asks for. The choice sits
 * in a callback given to a helper component, so it is made on the finished menu and not while that
 * is being built.
 */
#include "content/LobbyViewScenes.h"

#include <functional>

#include "content/GameContent.h"
#include "content/SampleSceneSupport.h"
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

void BuildLobbyViewScene(Engine& engine, const Scene& scene) {
    sample::StartProfile();
    BuildMainMenuScene(engine, scene);
    auto* opener = GameObject::Create("OpenOnStart")->AddComponent<sample::OpenAfterFrames>();
    // Captured by value, so the callback does not depend on the scene reference outliving this
    // function.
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
        // The names other than "settingsview" all pass through the battle tab; "matchingview" then
        // goes on to press the battle button.
        sample::Press("TabBar/Tab_Battle");
        if (name == "matchingview")
            if (Handle<UI_BattleUI> lobby = UI_BattleUI::instance()) lobby->BattleButton_OnClick(nullptr);
    };
}

}  // namespace vantor
