/*
 * Stores the player's answer to the rating prompt in the preferences and hides the panel, opening
 * the store page only for a yes. The panel is shown through RatePanelLink or, after a delay, by
 * the DisplayRate routine.
 */
#include "screens/UI_RateUs.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vantor {

std::string StorePageUrl() {
    return "https://play.google.com/store/apps/details?id=" + Engine::current().application().identifier;
}

void UI_RateUs::Awake() {
    SetInstance(this);
    RatePanelLink::Register(this, this);
}

void UI_RateUs::OnDestroy() { RatePanelLink::Unregister(this); }

void UI_RateUs::ShowRatePanel() { gameObject()->SetActive(true); }

void UI_RateUs::Start() {
    const int index = engine().scenes().GetActiveScene().buildIndex;
    // Only in the scenes with build index 0 or 1 does the prompt hide itself at start.
    if (index == 0 || index == 1) gameObject()->SetActive(false);
}

void UI_RateUs::Rateyes() {
    engine().prefs().SetInt(kRateKey, 1);
    gameObject()->SetActive(false);
    engine().application().OpenURL(StorePageUrl());
}

void UI_RateUs::Rateno() {
    engine().prefs().SetInt(kRateKey, 0);
    gameObject()->SetActive(false);
}

void UI_RateUs::Ratenever() {
    engine().prefs().SetInt(kRateKey, 2);
    gameObject()->SetActive(false);
}

Routine UI_RateUs::DisplayRate() {
    co_await WaitForSeconds{kPromptDelay};
    // Written as the prompt appears, so it is stored whatever the answer.
    engine().prefs().SetInt(kRateDisplayKey, kMenuStartsBetweenPrompts);
    gameObject()->SetActive(true);
}

}  // namespace vantor
