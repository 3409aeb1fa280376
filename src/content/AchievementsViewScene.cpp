#include "content/AchievementsViewScene.h"

#include "content/GameContent.h"
#include "content/MainMenuScene.h"
#include "platform/core/Core.h"
#include "platform/prefs/MemoryPreferenceStore.h"
#include "profile/AchievementManager.h"
#include "profile/PlayerDataManager.h"
#include "screens/PanelsManager.h"
#include "screens/widgets/TutorialPanelLink.h"
#include "screens/widgets/UI_ButtonTabGroup.h"

namespace vantor {

namespace {

// Once the menu has started: closes the first-run tutorial and stops the rating prompt,
// which would cover the sample,
// and with `openTab` switches to the achievements tab.
class SampleStart final : public Component {
public:
    bool openTab = false;
    void Update() override {
        // The reward page opens a frame after the menu's own start.
        if (++frames_ < 3) return;
        if (TutorialPanelLink* tutorial = TutorialPanelLink::current()) tutorial->Hide();
        // Nor the rating prompt (it hides itself only in the real menu scene).
        if (PanelsManager* panels = PanelsManager::instance.get()) {
            panels->StopAllCoroutines();
            if (GameObject* rate = panels->panels[PanelsManager::kRatePanel].get()) rate->SetActive(false);
        }
        if (UI_ButtonTabGroup* tabs = engine().world().FindObjectOfType<UI_ButtonTabGroup>(); tabs && openTab)
            tabs->ShowUI(UIType::About);
        enabled(false);
    }

private:
    int frames_ = 0;
};

void SampleProgress() {
    std::vector<AchievementData> list =
        GameContent::current() ? GameContent::current()->achievements() : std::vector<AchievementData>{};
    auto store = std::make_unique<MemoryPreferenceStore>();
    // The first ladder finished, the third one tier up.
    store->SetInt(AchievementManager::TierKey(0), AchievementManager::kCompletedTier);
    store->SetInt(AchievementManager::TierKey(2), 1);
    AchievementManager::Create(std::move(list), std::move(store));
    // In memory only: a sample never loads the profile, so nothing here is saved.
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.TotalbattleComplete(3);
    profile.TotalhitsComplete(31);
    profile.TotalgoldComplete(1);
    profile.TotalsilverComplete(0);
    profile.TotalbronzeComplete(2);
}

}  // namespace

void BuildAchievementsViewScene(Engine& engine, const Scene& scene) {
    SampleProgress();
    BuildMainMenuScene(engine, scene);
    GameObject::Create("SampleStart")->AddComponent<SampleStart>()->openTab = true;
}

void BuildRankUpViewScene(Engine& engine, const Scene& scene) {
    SampleProgress();
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.Rank(2);
    // Enough for the next rank: the top bar's first refresh ranks up and opens the panel.
    profile.exp(PlayerDataManager::RankUpThreshold(profile.Rank()) + 40);
    BuildMainMenuScene(engine, scene);
    GameObject::Create("SampleStart")->AddComponent<SampleStart>();
}

}  // namespace vantor
