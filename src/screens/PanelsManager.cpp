/*
 * Runs the menu's start-up prompts and its back key. Start counts menu visits towards the rating
 * prompt, then picks a tutorial page from saved flags and the player's gold. Update takes the back
 * key and hands it to the escape coroutine, which closes or toggles one thing at most; canCall
 * stays false from the press until that coroutine has finished. Panels are known by slot number,
 * so the vector has to be filled in the order the constants expect.
 */
#include "screens/PanelsManager.h"

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "profile/PlayerDataManager.h"
#include "screens/RewardedVideoLink.h"
#include "screens/UI_RateUs.h"
#include "screens/UI_TutorialPanel.h"

namespace vantor {

// A slot that is out of range, empty or destroyed counts as closed. This is why escape may index
// the vector directly once this returns true.
bool PanelsManager::IsActive(int panel) const {
    if (panel < 0 || static_cast<std::size_t>(panel) >= panels.size()) return false;
    const GameObject* go = panels[static_cast<std::size_t>(panel)].get();
    return go && go->activeSelf();
}

void PanelsManager::Start() {
    instance = this;
    PreferenceStore& prefs = engine().prefs();
    // Drops by one at each menu start and keeps falling below zero until DisplayRate resets it, so
    // a player who qualifies late is asked at the next start.
    const int countdown = prefs.GetInt(UI_RateUs::kRateDisplayKey, UI_RateUs::kMenuStartsBetweenPrompts) - 1;
    prefs.SetInt(UI_RateUs::kRateDisplayKey, countdown);
    const PlayerDataManager& profile = PlayerDataManager::inter();
    const int rate = prefs.GetInt(UI_RateUs::kRateKey, 0);
    if ((profile.TotalbattlePlayed() > 3 || profile.TotalLvlComplete() > 3) && countdown <= 0 && rate != 1 && rate != 2)
        StartCoroutine(DisplayRate());

    // The tutorial panel must be live before its singleton answers.
    if (!UI_TutorialPanel::instance() && static_cast<std::size_t>(kTutorialPanel) < panels.size())
        if (GameObject* panel = panels[kTutorialPanel].get()) panel->SetActive(true);
    // Looked up again because waking the panel may have set the singleton; if there is still none,
    // no tutorial is shown.
    Handle<UI_TutorialPanel> tutorial = UI_TutorialPanel::instance();
    if (!tutorial) return;
    // The order decides: the challenge page comes first whatever the gold. After that, 10000 gold
    // still hides the panel, and from 10001 the shop page can show.
    if (prefs.GetInt("challengebtn", 0) == 0)
        tutorial->Show(1);
    else if (profile.gold() <= kCoinsBeforeShopTutorial)
        tutorial->Hide();
    else if (prefs.GetInt("shopbtn", 0) == 0)
        tutorial->Show(3);
}

void PanelsManager::Update() {
    if (Updatepanel && Updatepanel->activeSelf()) return;
    if (!canCall || !engine().input().backKeyDown()) return;
    canCall = false;
    if (backsound) Zarn_AudioManager::inter()->Play(backsound, false, false);
    StartCoroutine(escape());
}

Routine PanelsManager::escape() {
    bool blocked = false;
    for (int p : kBlockingPanels) blocked = blocked || IsActive(p);
    if (!blocked) {
        bool closed = false;
        // Closes only the first open panel in list order: with 8 and 3 both open, one press closes
        // 8 and the next closes 3.
        for (int p : kClosablePanels)
            if (!closed && IsActive(p)) {
                panels[static_cast<std::size_t>(p)]->SetActive(false);
                closed = true;
            }
        if (!closed) {
            if (GameObject* scenePanel = engine().world().FindWithTag("panel")) {
                scenePanel->SetActive(false);
            } else if (GameObject* exit = Exitpanel.get()) {
                exit->SetActive(!exit->activeSelf());
            }
        }
    }
    // Sits outside the branches so that a blocked press re-arms the key too; otherwise it would
    // stay dead afterwards.
    co_await WaitForSeconds{kBackDebounce};
    canCall = true;
}

Routine PanelsManager::DisplayRate() {
    co_await WaitForSeconds{UI_RateUs::kPromptDelay};
    // Reset only once the delay is over, so if the menu is left sooner the count stays spent and
    // the next start tries again.
    engine().prefs().SetInt(UI_RateUs::kRateDisplayKey, UI_RateUs::kMenuStartsBetweenPrompts);
    if (static_cast<std::size_t>(kRatePanel) < panels.size())
        if (GameObject* panel = panels[kRatePanel].get()) panel->SetActive(true);
}

void PanelsManager::ExitNo() {
    if (GameObject* exit = Exitpanel.get()) exit->SetActive(false);
}

void PanelsManager::ExitYes() { engine().application().Quit(); }

void PanelsManager::UpdateVesrion() { engine().application().OpenURL(StorePageUrl()); }

void PanelsManager::Watchvideo() {
    if (RewardedVideoLink* adverts = RewardedVideoLink::current()) adverts->ShowRewardedVideo();
}

}  // namespace vantor
