#pragma once
// A text that shows the player's name whenever it is shown. Thread: main thread only.
#include "platform/core/Component.h"

namespace vantor {

class playername final : public Component {
public:
    void OnEnable() override;
};

}  // namespace vantor
