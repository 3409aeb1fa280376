#pragma once
// The boot scene's controller: sets the display options the game runs with, brings up the
// process-wide managers, then hands over to the main menu.
#include "platform/core/Component.h"

namespace vantor {

class BootController final : public Component {
public:
    static constexpr int kTargetFrameRate = 30;
    static constexpr int kMaxScreenWidth = 1080;

    void Awake() override;
    void Start() override;
};

}  // namespace vantor
