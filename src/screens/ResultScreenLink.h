#pragma once
// How the HUD hands over to the result screens when a match ends.
#include "framework/ComponentLink.h"

namespace vantor {

class ResultScreenLink : public ComponentLink<ResultScreenLink> {
public:
    virtual ~ResultScreenLink() = default;
    virtual void ShowLevelComplete() = 0;
    virtual void ShowLevelLose() = 0;
};

}  // namespace vantor
