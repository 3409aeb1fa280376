#pragma once
// The battle lobby's login panel: Facebook, Google and guest. Only the guest login exists
// (through the online manager); the other two buttons do nothing yet.
// Thread: main thread only.
#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"

namespace vantor {

class GUI_Button;

class UI_LoginPlayer final : public Zarn_ComponentSingletonObject<UI_LoginPlayer> {
public:
    Handle<GUI_Button> _fbbtn, _gmailbtn, _guestbtn;

    void Start() override;
    void FBLogin(GameObject* go);
    void GmailLogin(GameObject* go);
    void GuestLogin(GameObject* go);
};

}  // namespace vantor
