#pragma once
// An outline: the graphic's geometry four more times, shifted by ±effectDistance on both
// axes (canvas units) and tinted effectColor, underneath the graphic. Keeps white text
// readable over a bright sky or a light panel where a one-sided shadow is not enough.
#include "platform/ui/Shadow.h"

namespace vantor {

class Outline final : public Shadow {
public:
    void ModifyMesh(UiMesh& mesh) override;
};

}  // namespace vantor
