/*
 * Keeps the graphic's enabled state in step with the flag, and updates both before listeners are
 * called.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/Graphic.h"

namespace vantor {

void Toggle::isOn(bool value) {
    // Stops a listener that sets the same value again from raising another event.
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Raise(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowGraphic();
}

void Toggle::graphic(Graphic* value) {
    graphic_ = value;
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic_.get()) g->enabled(isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) isOn(!isOn_);
}

}  // namespace vantor
