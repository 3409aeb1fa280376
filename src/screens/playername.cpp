/*
 * Writes the profile name into this object's Text on every enable, so a changed name appears the
 * next time it is enabled.
 */
#include "screens/playername.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"

namespace vantor {

void playername::OnEnable() {
    if (Text* text = gameObject()->GetComponent<Text>()) text->text(PlayerDataManager::inter().ProfileName());
}

}  // namespace vantor
