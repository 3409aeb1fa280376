#pragma once
// The pause screen as the HUD reaches it: the pause screen implements it and registers
// itself; with none registered the pause button and the back key do nothing.
#include "framework/ComponentLink.h"

namespace vantor {

class PauseScreenLink : public ComponentLink<PauseScreenLink> {
public:
    virtual ~PauseScreenLink() = default;
    virtual void Show() = 0;
    virtual bool isShowing() const = 0;
};

}  // namespace vantor
