#pragma once
// Children stacked top to bottom.
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"

namespace vantor {

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace vantor
