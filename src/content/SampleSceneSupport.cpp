/*
 * Lets a scene opened directly stand in for the boot and for a player's taps.
 */
#include "content/SampleSceneSupport.h"

#include <vector>

#include "content/GameContent.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "screens/AvatarManager.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor::sample {

void StartProfile() {
    // Each step checks first, so calling this after the boot, or twice, changes nothing.
    if (!SecurePrefs::isInitialized()) SecurePrefs::Init();
    if (!PlayerDataManager::inter().isLoaded()) PlayerDataManager::inter().Init();
    if (!AvatarManager::inter())
        AvatarManager::Create(GameContent::current() ? GameContent::current()->avatars() : std::vector<AvatarData>{});
}

void Press(const char* path) {
    if (GameObject* go = Engine::current().world().Find(path))
        if (auto* button = go->GetComponent<GUI_Button>()) button->OnClick();
}

void OpenAfterFrames::Update() {
    // With frames = 2 the first update returns and the second runs open; 0 and 1 both run it on
    // the first.
    if (++seen_ < frames) return;
    if (open) open();
    enabled(false);
}

}  // namespace vantor::sample
