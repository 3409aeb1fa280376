#pragma once
// The boot scene's controller: sets the display options the game runs with, brings up the
// obfuscated store, the day clock and the player profile, gives a first start its guest
// identity, then loads the main menu after a one-second splash.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace vantor {

class InitController final : public Component {
public:
    static constexpr int kTargetFrameRate = 30;
    static constexpr int kMaxScreenWidth = 1080;
    static constexpr float kSplashSeconds = 1;
    static constexpr const char* kGuestIdKey = "unique_identifier";

    void Awake() override;
    void Start() override;

    // A random identifier in the 36-character hyphenated lower-case form.
    static std::string NewGuid();

private:
    Routine loadAsync(std::string levelName);
    void GiveGuestIdentity();
};

}  // namespace vantor
