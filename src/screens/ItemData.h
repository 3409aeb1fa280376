#pragma once
// One entry of the arsenal's lists: the item's asset object (a gun, red dot or bullet from
// the asset library), the model its viewer shows and what its tile shows (ItemInfo), read
// from the item by InitItemInfo. Entries are shared: the screen's lists, its tiles and the
// shown item point at the same record. Thread: main thread only.
#include <memory>
#include <optional>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "shooting/ShootingPropertyValue.h"

namespace vantor {

class GameObject;
class ShootingItem;

struct ItemInfo {
    // Empty while the entry has no item to read it from.
    std::optional<ShootingPropertyValue> propertyValue;
    std::shared_ptr<Sprite> icon;
    bool isUnlock = false;
    int price = 0;
};

class ItemData {
public:
    static constexpr int kGun = 0;
    static constexpr int kRedDot = 1;
    static constexpr int kBullet = 2;

    Handle<GameObject> itemTemplate;  // carries a ShootingGun, ShootingRedDot or ShootingBullet
    Prefab m_uiTemplate;
    ItemInfo itemInfo;
    int m_itemType = kGun;

    const Prefab& uiTemplate() const { return m_uiTemplate; }
    int itemType() const { return m_itemType; }

    // A fresh ItemInfo read from the item's components (gun, then red dot, then bullet), each
    // loading its stored purchase first; the kind and viewer model follow the last one found.
    // Without an item the info stays empty and locked.
    void InitItemInfo();
    // Marks every item component on the template bought (each stores it), then the info.
    // Nothing without an item.
    void Unlock();
    // The item component of the entry's kind on its template, or null.
    ShootingItem* item() const;
};

}  // namespace vantor
