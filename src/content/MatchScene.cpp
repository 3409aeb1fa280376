#include "content/MatchScene.h"

#include "ads/NativeAdPanel.h"

#include "content/AutoPlay.h"
#include "content/GameContent.h"
#include "content/RangeDressing.h"
#include "match/GameController.h"
#include "online/CountDownManager.h"
#include "platform/core/Core.h"
#include "screens/GameHudPrefab.h"
#include "screens/ResultScreensPrefab.h"
#include "screens/UI_ArsenalManagerUI.h"
#include "screens/UI_GameUI.h"
#include "screens/UI_LevelLoseUI.h"
#include "shooting/ArsenalCatalog.h"
#include "shooting/ShooterPrefab.h"

namespace vantor {

namespace {

// The arsenal choice the player stored (an index into each list), where the menu has not
// put one into the match already; an index the lists no longer reach takes entry 0.
void EquipStoredChoice() {
    const GameContent* content = GameContent::current();
    if (!content) return;
    const ArsenalCatalog& arsenal = content->arsenal();
    PreferenceStore& prefs = Engine::current().prefs();
    auto pick = [&](int kind, GameObject* (ArsenalCatalog::*asset)(int) const) {
        GameObject* chosen = (arsenal.*asset)(prefs.GetInt(UI_ArsenalManagerUI::kChooseKeys[kind], 0));
        return chosen ? chosen : (arsenal.*asset)(0);
    };
    if (!GameController::selectedGun) GameController::selectedGun = pick(ItemData::kGun, &ArsenalCatalog::GunAsset);
    if (!GameController::selectedRedDot)
        GameController::selectedRedDot = pick(ItemData::kRedDot, &ArsenalCatalog::RedDotAsset);
    if (!GameController::selectedBullet)
        GameController::selectedBullet = pick(ItemData::kBullet, &ArsenalCatalog::BulletAsset);
}

}  // namespace

GameController* BuildRangeAndController(const Scene& scene) {
    // Each scene name the levels use is one of the designers' ranges; a scene without its
    // own (a sample scene) is dressed as the first.
    const GameContent* content = GameContent::current();
    const RangeStyle* style = content ? content->ranges().Find(scene.name) : nullptr;
    if (!style && content && !content->ranges().ranges().empty()) style = &content->ranges().ranges().front();
    if (style) {
        range::BuildRange(*style);
    } else {
        range::BuildSkyAndSun({0.55f, -0.6f, 0.55f});
        range::BuildGround();
        range::BuildRopes();
        range::BuildLeaves();
    }

    EquipStoredChoice();
    GameObject* go = GameObject::Create("GameController");
    // Configured before it wakes: Awake builds the match from these.
    go->SetActive(false);
    auto* controller = go->AddComponent<GameController>();
    controller->playerController = ShooterPrefab::Make();
    if (GameObject* leaves = GameObject::Find("FallingLeaves")) controller->Leaf_partical = leaves;
    go->SetActive(true);
    return controller;
}

void BuildMatchScene(Engine&, const Scene& scene) {
    // The bot battle's turn clock is there before the controller, whose first turn starts it;
    // in every other match it stays idle.
    auto* countdown = GameObject::Create("CountDownManager")->AddComponent<CountDownManager>();
    countdown->stop = !GameController::IsonlinebotBattle;
    BuildRangeAndController(scene);
    GameHud::Build();
    if (Handle<UI_GameUI> hud = UI_GameUI::instance()) countdown->text = hud->_remaintime;
    // The level-lose screen carries the native advert card below its panel.
    if (UI_LevelLoseUI* lose = BuildResultScreens().lose) NativeAdPanel::Build(lose->transform(), 240);
    if (AutoPlay::requested()) AutoPlay::AddPlayer();
}

}  // namespace vantor
