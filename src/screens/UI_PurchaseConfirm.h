#pragma once
// The yes/no panel that confirms a purchase, shared by the arsenal and the coin store.
//
// A confirmation belongs to the screen that opened it and to the one thing it was opened
// for: Open() takes the requester and the purchase to run, the yes button runs exactly that
// purchase once (after closing the panel, so the purchase may open another tip or panel),
// and nothing runs if the requester is gone by then. The screen closes its own confirmation
// when its page or tab changes (CloseFor), so a yes can never buy something the player no
// longer sees. The no button just closes. Thread: main thread only.
#include <functional>
#include <string>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/Handle.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

class Text;

class UI_PurchaseConfirm final : public Zarn_ComponentSingletonObject<UI_PurchaseConfirm> {
public:
    Handle<GUI_Button> yesbutton;
    Handle<GUI_Button> nobutton;
    Handle<Text> title;
    Handle<Text> dec;  // the description, set where the panel is built

    // Binds the no button; the panel starts closed.
    void Awake() override;

    // Replaces the yes button's click handler.
    void SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent);
    // The title.
    void setData(const std::string& subject);

    // Shows the panel titled `subject`; yes closes it and then runs `purchase`, if
    // `requester` still lives. Replaces any confirmation still open.
    void Open(const Component* requester, const std::string& subject, std::function<void()> purchase);
    bool isOpen() const;
    bool IsOpenFor(const Component* requester) const;
    // Closes the panel without buying anything.
    void Close();
    // Closes the panel when `requester` opened it.
    void CloseFor(const Component* requester);

private:
    void Confirm();
    Handle<Component> requester_;
    std::function<void()> purchase_;
};

}  // namespace vantor
