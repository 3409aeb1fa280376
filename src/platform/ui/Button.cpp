/*
 * Passes a pointer click on to onClick while the button is interactable.
 */
#include "platform/ui/Button.h"

namespace vantor {

void Button::OnPointerClick(PointerEventData&) {
    if (!IsInteractable()) return;
    onClick.Raise();
}

}  // namespace vantor
