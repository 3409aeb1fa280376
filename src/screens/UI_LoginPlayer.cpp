/*
 * Wires the three login buttons when the panel starts; only the guest one leads anywhere, passing
 * the click to the current OnlineLobby, and without a lobby that click does nothing.
 */
#include "screens/UI_LoginPlayer.h"

#include "online/OnlineLobby.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

void UI_LoginPlayer::Start() {
    if (GUI_Button* b = _fbbtn.get()) b->SetNewListener([this](GameObject* go) { FBLogin(go); });
    if (GUI_Button* b = _gmailbtn.get()) b->SetNewListener([this](GameObject* go) { GmailLogin(go); });
    if (GUI_Button* b = _guestbtn.get()) b->SetNewListener([this](GameObject* go) { GuestLogin(go); });
}

void UI_LoginPlayer::FBLogin(GameObject*) {}

void UI_LoginPlayer::GmailLogin(GameObject*) {}

void UI_LoginPlayer::GuestLogin(GameObject*) {
    if (OnlineLobby* online = OnlineLobby::current()) online->GuestLogin();
}

}  // namespace vantor
