#pragma once
// What the shooter asks of the in-game HUD: whether its wait-for-opponent panel is up (an
// online press is ignored then) and a refresh of the score-booster button once that booster
// was spent. The HUD implements it and registers itself; with none registered nothing shows.
#include "framework/ComponentLink.h"

namespace vantor {

class ShooterHud : public ComponentLink<ShooterHud> {
public:
    virtual ~ShooterHud() = default;
    virtual bool waitPanelShowing() const = 0;
    virtual void ShowScoreButton() = 0;
};

}  // namespace vantor
