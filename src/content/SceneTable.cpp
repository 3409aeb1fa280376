/*
 * Maps scene names to the functions that build them, and builds the boot scene itself. A builder
 * gets the engine and the scene, so one function can serve several names and branch on scene.name.
 * Many sample scenes pass through a wrapper that adds a back key leading to "Level"; the rest are
 * registered bare. The boot also fills the online manager with levels, bot names and avatar
 * lookups, which keeps that class free of the content code.
 */
#include "content/SceneTable.h"

#include "content/AchievementsViewScene.h"
#include "content/AdvertViewScenes.h"
#include "content/AimViewScene.h"
#include "content/ArmsViewScene.h"
#include "content/ArsenalViewScene.h"
#include "content/BackKeyAction.h"
#include "content/FortuneWheelScene.h"
#include "content/HudViewScene.h"
#include "content/InitController.h"
#include "content/LobbyViewScenes.h"
#include "content/MainMenuScene.h"
#include "content/MatchScene.h"
#include "content/ResultsViewScene.h"
#include "content/ScrollListScene.h"
#include "content/ShopTabScenes.h"
#include "content/ShowcaseScene.h"
#include "content/StorageNotice.h"
#include "content/TabBarSampleScene.h"
#include "content/UiTestScene.h"
#include "content/GameContent.h"
#include "online/OnlineManager.h"
#include "screens/AvatarManager.h"
#include "targets/GameLevelManager.h"
#include "platform/core/Engine.h"

namespace vantor {

namespace {

void BuildBoot(Engine& engine, const Scene&) {
    StorageNotice::Create();
    engine.world().CreateGameObject("InitController")->AddComponent<InitController>();
    // The online manager lives from here to the end of the process.
    if (!OnlineManager::instance) {
        auto* online = engine.world().CreateGameObject("OnlineManager")->AddComponent<OnlineManager>();
        // Without loaded content the manager keeps its own defaults for the levels, their count
        // and the bot names.
        if (const GameContent* content = GameContent::current()) {
            online->gameLevel = content->levels().onlineBattleLevels();
            online->onlineLevelCount = content->onlineLevelCount();
            if (const GameLevelManager* levels = content->levels().manager()) online->botNames = levels->aiNames;
        }
        // The avatar manager comes with the boot's start; asked when a picture is wanted.
        online->avatarCount = [] {
            // Looked up on each call and not captured, since the avatar manager may not exist yet
            // when the boot scene is built. Until then the count is 0.
            const AvatarManager* avatars = AvatarManager::inter();
            return avatars ? static_cast<int>(avatars->AvatarList.size()) : 0;
        };
        // Gives nullopt both when there is no avatar manager and when the manager has no avatar
        // for the index, so the caller has one case to handle.
        online->avatarPicture = [](int index) -> std::optional<OnlineManager::AvatarPicture> {
            const AvatarManager* avatars = AvatarManager::inter();
            const AvatarData* avatar = avatars ? avatars->Avatar(index) : nullptr;
            if (!avatar) return std::nullopt;
            return OnlineManager::AvatarPicture{avatar->icon, avatar->value};
        };
    }
}

// The engine's sample scenes; the back key returns to the menu.
template <void (*Build)(Engine&, const Scene&)>
void SampleScene(Engine& engine, const Scene& scene) {
    // Build is a template argument, so each use yields a plain function with the same signature as
    // the builders registered directly, with no captured state.
    Build(engine, scene);
    // The action holds the engine by reference, so the engine must outlive the scene's objects. It
    // loads "Level" by name, so renaming that scene means changing this line too.
    GameObject::Create("BackKey")->AddComponent<BackKeyAction>([&engine] { engine.scenes().LoadScene("Level"); });
}

}  // namespace

void RegisterGameScenes(SceneManager& scenes) {
    scenes.Register("Boot", BuildBoot);
    scenes.Register("Level", BuildMainMenuScene);
    // The ranges the levels name; each is a match scene.
    for (const char* range : {"Scene01", "Scene02", "Scene03"}) scenes.Register(range, BuildMatchScene);
    scenes.Register("showcase", SampleScene<BuildShowcaseScene>);
    scenes.Register("uitest", SampleScene<BuildUiTestScene>);
    scenes.Register("tabbar", SampleScene<BuildTabBarSampleScene>);
    scenes.Register("uilist", SampleScene<BuildScrollListScene>);
    scenes.Register("armsview", SampleScene<BuildArmsViewScene>);
    scenes.Register("aimview", SampleScene<BuildAimViewScene>);
    scenes.Register("arsenalview", SampleScene<BuildArsenalViewScene>);
    scenes.Register("arsenalhold", SampleScene<BuildArsenalHoldScene>);
    // These names share one builder, which picks the screen from scene.name. A name added here
    // without a branch there would show the complete screen.
    for (const char* name : {"resultscomplete", "resultslose", "resultspause", "resultsbattle", "resultstwoplayer"})
        scenes.Register(name, SampleScene<BuildResultsViewScene>);
    scenes.Register("hudview", SampleScene<BuildHudViewScene>);
    scenes.Register("hudaim", SampleScene<BuildHudAimScene>);
    scenes.Register("hudbattle", SampleScene<BuildHudBattleScene>);
    for (const char* name : {"hudwait", "hudemoji"}) scenes.Register(name, SampleScene<BuildHudOnlineScene>);
    for (const char* name : {"wheel", "wheelspin"}) scenes.Register(name, BuildFortuneWheelScene);
    for (const char* name : {"lobbyview", "matchingview", "settingsview"}) scenes.Register(name, BuildLobbyViewScene);
    // The two tab scenes are the main menu with a tab opened on top, so like "Level" they are
    // registered without the wrapper and get no extra back key object.
    scenes.Register("arsenaltab", BuildArsenalTabScene);
    scenes.Register("storetab", BuildStoreTabScene);
    scenes.Register("achievements", SampleScene<BuildAchievementsViewScene>);
    scenes.Register("rankup", SampleScene<BuildRankUpViewScene>);
    for (const char* name : {"adinterstitial", "advideo", "leaderboardview", "adnative"})
        scenes.Register(name, SampleScene<BuildAdvertViewScene>);
}

}  // namespace vantor
