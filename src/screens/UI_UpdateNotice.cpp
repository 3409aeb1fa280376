/*
 * Shows the panel it was given, or does nothing without one.
 */
#include "screens/UI_UpdateNotice.h"

#include "platform/core/GameObject.h"

namespace vantor {

void UI_UpdateNotice::ShowUpdateNotice() {
    if (GameObject* p = panel.get()) p->SetActive(true);
}

}  // namespace vantor
