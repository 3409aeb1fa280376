#pragma once
// An on/off control: a tap flips isOn, shows or hides `graphic` (the check mark) and raises
// onValueChanged.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace vantor {

class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void isOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    Graphic* graphic() const { return graphic_.get(); }
    void graphic(Graphic* value);

    void OnPointerClick(PointerEventData& eventData) override;

private:
    void ShowGraphic();

    bool isOn_ = true;
    Handle<Graphic> graphic_;
};

}  // namespace vantor
