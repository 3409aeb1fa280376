/*
 * Assembles the main menu from prefabs, mostly on one canvas in front of a sky. The data comes
 * from GameContent; where there is none, builders get null or an empty value, and the battle lobby
 * is left out. The order of the calls matters twice: it sets what is drawn over what, and later
 * builders take objects that earlier ones return. The panel manager is filled while inactive and
 * activated near the end, just before the music starts.
 */
#include "content/MainMenuScene.h"

#include "ads/WatchVideoPrefab.h"
#include "content/GameContent.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "platform/core/RenderSettings.h"
#include "profile/AchievementManager.h"
#include "screens/AchievementsPrefab.h"
#include "screens/BattleLobbyPrefab.h"
#include "screens/ArsenalPrefab.h"
#include "screens/FortuneWheelPrefab.h"
#include "screens/LeaderboardPrefab.h"
#include "screens/LevelSelectPrefab.h"
#include "screens/MenuPanelsPrefab.h"
#include "screens/PanelsManager.h"
#include "screens/SettingsPanelPrefab.h"
#include "screens/StorePrefab.h"
#include "screens/TopBarPrefab.h"
#include "screens/UpdatePanelPrefab.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/TabBarPrefab.h"
#include "screens/widgets/UI_ButtonTab.h"
#include "screens/widgets/UI_ButtonTabGroup.h"
#include "screens/widgets/UiKit.h"
#include "targets/GameLevelManager.h"

namespace vantor {

namespace {

using namespace mainmenu;
using ui::ClickFeel;
using ui::CreateCanvas;

constexpr const char* kMenuMusic = "menu";

void BuildBackdrop() {
    auto* settings = GameObject::Create("RenderSettings")->AddComponent<RenderSettings>();
    settings->skyTopColor = {0.1f, 0.22f, 0.5f, 1};
    settings->skyBottomColor = {0.62f, 0.78f, 0.92f, 1};
    GameObject* cameraObject = GameObject::Create("MainCamera");
    cameraObject->tag("MainCamera");
    // Clearing to the skybox is what makes the two gradient colours above the menu's background.
    cameraObject->AddComponent<Camera>()->clearFlags = CameraClearFlags::Skybox;
}

}  // namespace

void BuildMainMenuScene(Engine& engine, const Scene&) {
    BuildBackdrop();
    Transform* canvas = CreateCanvas("MenuCanvas");
    const GameContent* content = GameContent::current();
    GameLevelManager* levels = content ? content->levels().manager() : nullptr;

    // Kept for the process: the first menu makes it.
    if (!AchievementManager::inter())
        AchievementManager::Create(content ? content->achievements() : std::vector<AchievementData>{});

    // Tab screens first (drawn lowest), then the bars, then what opens over them.
    BuildLevelSelect(canvas, levels);
    // The daily reward rides on the level select; its wheel window opens over the whole menu.
    if (GameObject* levelSelect = GameObject::Find("LevelSelect")) {
        // Both attach to the level select, which is found by its object name; under another name
        // the daily reward and the video button would be missing from the menu.
        BuildDailyReward(levelSelect->transform(), canvas,
                         content ? content->wheel() : FortuneWheelPrizes());
        BuildWatchVideoButton(levelSelect->transform());
    }
    UI_AboutUI* achievements = BuildAchievementsScreen(canvas);
    // Battle levels and tiers exist only with content. Without it the lobby stays null, and
    // BuildBattleOverlays below is called with that null.
    UI_BattleUI* lobby = content ? BuildBattleLobby(canvas, levels, content->levels().battleLevels(), content->stages().tiers())
                                 : nullptr;
    UI_ArsenalManagerUI* arsenal = BuildArsenalScreen(content ? &content->arsenal() : nullptr);
    UI_StoreManagerUI* store = BuildStoreScreen(canvas, content ? &content->store() : nullptr);
    UI_ButtonTabGroup* tabs = BuildTabBar(canvas);
    // Takes both the achievements screen and the tab bar, so it cannot move above either of them.
    AttachAchievementMarker(achievements, tabs);
    // Entries are checked before use, and a tab without a button is passed over.
    for (const auto& tab : tabs->buttons)
        if (UI_ButtonTab* t = tab.get())
            if (auto* button = t->gameObject()->GetComponent<GUI_Button>()) ClickFeel(button);

    BuildTopBar(canvas, tabs);
    BuildRankUpPanel(canvas);
    BuildPurchaseConfirm(canvas, arsenal, store);
    BuildTips(canvas);
    BuildBattleOverlays(canvas, lobby);

    GameObject* managerObject = GameObject::Create("PanelsManager");
    // Inactive while its fields are filled, so the component does not wake to empty panels;
    // SetActive(true) below wakes it once they are assigned.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<PanelsManager>();
    // Slots 0-2, 4 and 5 belong to screens still to come (battle lobby, rank-up ...).
    manager->panels.resize(9);
    // The slot constants index the vector sized above, so each must stay below 9. Slots not
    // assigned here stay empty, and code reading a panel has to check for that.
    manager->panels[kLevelInfoPanel] = BuildLevelInfo(canvas);
    manager->panels[PanelsManager::kRatePanel] = BuildRatePrompt(canvas);
    manager->panels[PanelsManager::kTutorialPanel] = BuildTutorial(canvas);
    // The "settingsview" sample scene opens the panel through this same slot.
    manager->panels[kSettingsPanel] = BuildSettingsPanel(canvas);
    BuildLeaderboardScreen(canvas);
    // This builder and the next receive the manager before it has woken, so they can keep the
    // pointer but cannot count on its Awake having run.
    manager->Exitpanel = BuildExitConfirmation(canvas, manager);
    manager->Updatepanel = BuildUpdatePanel(canvas, manager);
    manager->backsound = engine.resources().Load<AudioClip>("Sound/click");
    managerObject->SetActive(true);

    Zarn_AudioManager::inter()->Play(kMenuMusic, true);
}

}  // namespace vantor
