/*
 * Holds one pending purchase at a time, with a handle to the component that asked for it. Open
 * stores both and shows the panel; the yes button leads to Confirm and the no button to Close, and
 * both end with the pair cleared and the panel hidden.
 */
#include "screens/UI_PurchaseConfirm.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"

namespace vantor {

void UI_PurchaseConfirm::Awake() {
    SetInstance(this);
    if (GUI_Button* no = nobutton.get()) no->SetNewListener([this](GameObject*) { Close(); });
    gameObject()->SetActive(false);
}

void UI_PurchaseConfirm::SetNewListener(GUI_Button::OnGUI_ButtonEventClick clickEvent) {
    if (GUI_Button* yes = yesbutton.get()) yes->SetNewListener(std::move(clickEvent));
}

void UI_PurchaseConfirm::setData(const std::string& subject) {
    if (Text* t = title.get()) t->text(subject);
}

void UI_PurchaseConfirm::Open(const Component* requester, const std::string& subject, std::function<void()> purchase) {
    requester_ = Handle<Component>(const_cast<Component*>(requester));
    purchase_ = std::move(purchase);
    SetNewListener([this](GameObject*) { Confirm(); });
    setData(subject);
    gameObject()->SetActive(true);
}

bool UI_PurchaseConfirm::isOpen() const { return gameObject()->activeSelf(); }

bool UI_PurchaseConfirm::IsOpenFor(const Component* requester) const {
    // The null test matters: an empty handle would otherwise match a null requester.
    return isOpen() && requester && requester_.get() == requester;
}

void UI_PurchaseConfirm::Close() {
    requester_ = {};
    purchase_ = nullptr;
    gameObject()->SetActive(false);
}

void UI_PurchaseConfirm::CloseFor(const Component* requester) {
    if (IsOpenFor(requester)) Close();
}

void UI_PurchaseConfirm::Confirm() {
    if (!isOpen()) return;
    // Both values are taken before Close, which clears the members; read afterwards, the purchase
    // would be empty and nothing would run.
    const bool alive = static_cast<bool>(requester_);
    std::function<void()> purchase = std::move(purchase_);
    Close();
    if (alive && purchase) purchase();
}

}  // namespace vantor
