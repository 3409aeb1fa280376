#pragma once
// Children side by side, left to right.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace vantor {

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

}  // namespace vantor
