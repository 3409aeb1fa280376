/*
 * Times how long the wait panel has been up and then offers the home button. OnEnable restarts the
 * clock and hides the button, Update brings it back, and its click leads to GotoHome.
 */
#include "screens/UI_WaitForOpponent.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "screens/OnlineRoomLink.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

void UI_WaitForOpponent::OnEnable() {
    _starttimer = engine().time().time();
    // A way out only after the grace period had its chance to end the match.
    if (GUI_Button* home = _home.get()) home->gameObject()->SetActive(false);
}

void UI_WaitForOpponent::Start() {
    if (GUI_Button* home = _home.get()) home->SetNewListener([this](GameObject* go) { GotoHome(go); });
}

void UI_WaitForOpponent::Update() {
    GUI_Button* home = _home.get();
    // Once the button is up there is nothing left to time until the next OnEnable hides it.
    if (!home || home->gameObject()->activeSelf()) return;
    // A panel enabled at 30 s on the game clock gets its button on the first frame at 40 s or
    // later.
    if (engine().time().time() - _starttimer >= kHomeAfterSeconds) home->gameObject()->SetActive(true);
}

void UI_WaitForOpponent::updatetext(const std::string& text) {
    if (Text* t = _txt.get()) t->text(text);
}

void UI_WaitForOpponent::GotoHome(GameObject*) {
    // The room is left before the scene load is requested; with no room link registered, only the
    // load happens.
    if (OnlineRoomLink* room = OnlineRoomLink::current()) room->LeaveRoom();
    engine().scenes().LoadScene(kMenuBuildIndex);
}

}  // namespace vantor
