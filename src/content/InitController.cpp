/*
 * Takes the game from the boot scene to the main menu. Awake applies the display settings; Start
 * brings up the store, clock, profile and remaining services in order, giving a first start its
 * guest identity on the way. Control then passes to auto play, or to a coroutine that waits out
 * the splash and loads the scene "Level".
 */
#include "content/InitController.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <random>

#include "ads/AdsController.h"
#include "content/AutoPlay.h"
#include "content/GameContent.h"
#include "content/OnlineAutoPlay.h"
#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "profile/TimeManager.h"
#include "screens/AvatarManager.h"
#include "screens/LeaderboardService.h"

namespace vantor {

void InitController::Awake() {
    Application& app = engine().application();
    app.neverSleep = true;
    app.targetFrameRate = kTargetFrameRate;
    Screen& screen = engine().screen();
    if (screen.width > kMaxScreenWidth) {
        // Keeps the proportions: 1440x3200 becomes 1080x2400. Screens at or below the limit keep
        // their own resolution.
        const int height = screen.height * kMaxScreenWidth / screen.width;
        screen.SetResolution(kMaxScreenWidth, height, true);
    }
}

void InitController::Start() {
    // The profile's store first: the profile reads through it.
    SecurePrefs::Init();
    TimeManager::inter().Init();
    PlayerDataManager::inter().Init();
    // Has to follow the profile's Init, since it stores the generated name there.
    GiveGuestIdentity();
    if (!AvatarManager::inter())
        AvatarManager::Create(GameContent::current() ? GameContent::current()->avatars() : std::vector<AvatarData>{});
    Zarn_AudioManager::inter();
    AdsController::Create();
    LeaderboardService::Create();
    // The online player goes to the menu like a person; a single-player level starts at once.
    OnlineAutoPlay::Begin(engine());
    if (AutoPlay::requested()) {
        AutoPlay::Begin(engine());
        return;
    }
    StartCoroutine(loadAsync("Level"));
}

// Fills 16 bytes from two 64-bit draws, then overwrites the six bits that the identifier format
// fixes.
std::string InitController::NewGuid() {
    // The device's identity must not follow the game's replayable seed.
    std::random_device device;
    // The cast comes before the shift because shifting a 32-bit value by 32 is undefined. Two
    // draws make up the 64-bit seed.
    std::mt19937_64 bits(static_cast<std::uint64_t>(device()) << 32 | device());
    unsigned char b[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t v = bits();
        // Takes the draw apart lowest byte first: k = 0 gives bits 0 to 7, k = 7 gives bits 56 to
        // 63.
        for (int k = 0; k < 8; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    // Keeps the low half and forces the high one: 0xab becomes 0x4b.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);  // version 4
    // Forces the top two bits to 10, so 0xff becomes 0xbf and the printed digit is 8, 9, a or b.
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // the standard variant
    // 32 hex digits, four hyphens and the terminating zero.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2],
                  b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return text;
}

void InitController::GiveGuestIdentity() {
    PreferenceStore& prefs = engine().prefs();
    // The stored key is what marks a later start: once it exists, neither the identifier nor the
    // name is generated again.
    if (prefs.HasKey(kGuestIdKey)) return;
    std::string name = "Guest";
    for (int i = 0; i < 6; ++i) name += static_cast<char>('0' + engine().random().Range(0, 9));
    prefs.SetString(kGuestIdKey, NewGuid());
    PlayerDataManager::inter().ProfileName(name);
    spdlog::info("first start: playing as {}", name);
}

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// to the caller's temporary would dangle after the first wait.
Routine InitController::loadAsync(std::string levelName) {
    co_await WaitForSeconds{kSplashSeconds};
    spdlog::info("boot complete; opening the main menu");
    // A null result skips the waiting loop, and the coroutine simply ends.
    auto loading = engine().scenes().LoadSceneAsync(levelName);
    while (loading && !loading->isDone()) co_await WaitForFrame{};
}

}  // namespace vantor
