#pragma once
// The battle HUD's bullet marks, one row per contestant: mark k turns green for a hit and
// red for a miss. The battle HUD implements it and registers itself.
#include "framework/ComponentLink.h"

namespace vantor {

class BattleShotMarks : public ComponentLink<BattleShotMarks> {
public:
    virtual ~BattleShotMarks() = default;
    virtual void SetMplayerData(int index, bool hit) = 0;
    virtual void SetOplayerData(int index, bool hit) = 0;
};

}  // namespace vantor
