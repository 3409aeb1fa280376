#pragma once
// The turn manager's "begin a turn" as the game controller asks for it: the master client's
// controller begins the first turn once both contestants are ready. The online manager
// implements it next to OnlineMatch and registers itself; with none registered no turn
// begins, as outside a room.
#include "framework/ComponentLink.h"

namespace vantor {

class TurnStarter : public ComponentLink<TurnStarter> {
public:
    virtual ~TurnStarter() = default;
    // The turn number becomes the current one plus 1 and every device gets its turn-begins call.
    virtual void BeginTurn() = 0;
};

}  // namespace vantor
