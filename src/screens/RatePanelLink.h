#pragma once
// The HUD's rating prompt, opened by the level-complete screen.
#include "framework/ComponentLink.h"

namespace vantor {

class RatePanelLink : public ComponentLink<RatePanelLink> {
public:
    virtual ~RatePanelLink() = default;
    virtual void ShowRatePanel() = 0;
};

}  // namespace vantor
