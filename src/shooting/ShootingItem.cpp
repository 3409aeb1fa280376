#include "shooting/ShootingItem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace vantor {

std::string ShootingItem::preferenceKey() const { return saveKey + gameObject()->name(); }

void ShootingItem::Unlock() {
    playerUnlock = true;
    Save();
}

void ShootingItem::Load() { playerUnlock = engine().prefs().GetInt(preferenceKey(), 0) != 0; }

void ShootingItem::Save() {
    PreferenceStore& prefs = engine().prefs();
    prefs.SetInt(preferenceKey(), playerUnlock ? 1 : 0);
    // A purchase has been paid for: it must survive a crash a moment later.
    prefs.Save();
}

}  // namespace vantor
