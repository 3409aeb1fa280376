#include "content/FortuneWheelScene.h"

#include "content/MainMenuScene.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "profile/TimeManager.h"
#include "screens/FortuneWheelManager.h"
#include "screens/UI_DailyReward.h"

namespace vantor {

namespace {

// Starts the spin on the first frame, once the window is awake.
class SpinOnStart final : public Component {
public:
    void Start() override {
        if (GameObject* window = GameObject::Find(UI_DailyReward::kWindowName))
            if (auto* wheel = window->GetComponent<FortuneWheelManager>()) wheel->TurnWheel();
    }
};

}  // namespace

void BuildFortuneWheelScene(Engine& engine, const Scene& scene) {
    // Started without the boot: the profile the wheel pays into.
    if (!SecurePrefs::isInitialized()) SecurePrefs::Init();
    if (!PlayerDataManager::inter().isLoaded()) {
        TimeManager::inter().Init();
        PlayerDataManager::inter().Init();
    }
    const bool spin = scene.name == "wheelspin";
    if (spin) engine.prefs().DeleteKey(UI_DailyReward::LAST_FREE_TURN_TIME_NAME);
    BuildMainMenuScene(engine, scene);
    if (UI_DailyReward* reward = UI_DailyReward::instance()) reward->ShowDailyReward();
    if (spin) GameObject::Create("SpinOnStart")->AddComponent<SpinOnStart>();
}

}  // namespace vantor
