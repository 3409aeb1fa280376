#pragma once
// The level-complete and lose screens as the HUD manager reaches them at the end of a match:
// the result screens implement it and register themselves; with none registered the match
// simply ends behind the hidden HUD.
#include "framework/ComponentLink.h"

namespace vantor {

class ResultScreenLink : public ComponentLink<ResultScreenLink> {
public:
    virtual ~ResultScreenLink() = default;
    virtual void ShowLevelComplete() = 0;
    virtual void ShowLevelLose() = 0;
};

}  // namespace vantor
