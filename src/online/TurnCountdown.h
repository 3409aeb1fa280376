#pragma once
// The local turn clock of a battle against a bot: the countdown component implements it,
// shows the seconds in the HUD and calls the game controller's TimeOut when it runs out.
#include "framework/ComponentLink.h"

namespace vantor {

class TurnCountdown : public ComponentLink<TurnCountdown> {
public:
    virtual ~TurnCountdown() = default;
    // Restarts the countdown from `from` seconds.
    virtual void startTimer(float from) = 0;
};

}  // namespace vantor
