/*
 * Readies the game on the boot scene and then leaves it. Awake applies the display settings; Start
 * brings up the managers, then either hands control to auto play or loads the scene "Level".
 */
#include "content/BootController.h"

#include <spdlog/spdlog.h>

#include "content/AutoPlay.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"

namespace vantor {

void BootController::Awake() {
    Application& app = engine().application();
    app.neverSleep = true;
    app.targetFrameRate = kTargetFrameRate;
    Screen& screen = engine().screen();
    if (screen.width > kMaxScreenWidth) {
        // Multiplies before dividing, so the integer division loses less than a pixel: 1440x2560
        // becomes 1080x1920.
        const int height = screen.height * kMaxScreenWidth / screen.width;
        screen.SetResolution(kMaxScreenWidth, height, screen.fullScreen);
    }
}

void BootController::Start() {
    // The profile's store first: the profile reads through it.
    SecurePrefs::Init();
    PlayerDataManager::inter().Init();
    Zarn_AudioManager::inter();
    if (AutoPlay::requested()) {
        AutoPlay::Begin(engine());
        return;
    }
    spdlog::info("boot complete; opening the main menu");
    engine().scenes().LoadScene("Level");
}

}  // namespace vantor
