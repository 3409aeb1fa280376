#pragma once
// The base of every buyable shooting item (gun, red-dot scope, bullet): its price and unlock
// state. A bought item is stored as the plain preference integer saveKey + the item's object
// name (1 bought, 0 or missing not), so object names are unique and never change.
// Thread: main thread only.
#include <memory>
#include <string>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Component.h"

namespace vantor {

class ShootingItem : public Component {
public:
    Prefab uiModel;  // the model the arsenal's viewer shows
    std::shared_ptr<Sprite> icon;
    int price = 0;
    bool unlock = false;        // available without buying
    bool playerUnlock = false;  // bought
    std::string saveKey = "Unlock";

    bool isUnlock() const { return unlock || playerUnlock; }
    // The preference key of the purchase: saveKey followed by the object's name.
    std::string preferenceKey() const;

    // Marks the item bought and saves it.
    virtual void Unlock();
    // Reads playerUnlock from the preference store.
    virtual void Load();
    // Writes playerUnlock to the preference store.
    virtual void Save();
};

}  // namespace vantor
