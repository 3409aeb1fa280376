#pragma once
// A control that raises onClick when tapped (press and release on it) while interactable.
#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace vantor {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void OnPointerClick(PointerEventData& eventData) override;
};

}  // namespace vantor
