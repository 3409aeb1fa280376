/*
 * Copies what an arsenal tile shows from the item component on the entry's template, and passes a
 * purchase back to it. Read does the copying for all three kinds and stores the kind in
 * m_itemType, by which item() later picks the component, so InitItemInfo should run before item()
 * is relied on.
 */
#include "screens/ItemData.h"

#include "platform/core/GameObject.h"
#include "shooting/ShootingBullet.h"
#include "shooting/ShootingGun.h"
#include "shooting/ShootingRedDot.h"

namespace vantor {

namespace {

void Read(ItemData& data, ShootingItem& item, const ShootingPropertyValue& property, int type) {
    item.Load();
    data.itemInfo.propertyValue = property;
    data.itemInfo.icon = item.icon;
    data.itemInfo.isUnlock = item.isUnlock();
    data.itemInfo.price = item.price;
    data.m_itemType = type;
    data.m_uiTemplate = item.uiModel;
}

}  // namespace

void ItemData::InitItemInfo() {
    // Cleared before the template is checked, so an entry without one does not keep an old icon or
    // price. m_itemType and m_uiTemplate are not reset.
    itemInfo = ItemInfo{};
    GameObject* go = itemTemplate.get();
    if (!go) return;
    if (auto* gun = go->GetComponent<ShootingGun>()) Read(*this, *gun, gun->power, kGun);
    if (auto* redDot = go->GetComponent<ShootingRedDot>()) Read(*this, *redDot, redDot->zoom, kRedDot);
    if (auto* bullet = go->GetComponent<ShootingBullet>()) Read(*this, *bullet, bullet->windResistance, kBullet);
}

void ItemData::Unlock() {
    GameObject* go = itemTemplate.get();
    if (!go) return;
    if (auto* gun = go->GetComponent<ShootingGun>()) gun->Unlock();
    if (auto* redDot = go->GetComponent<ShootingRedDot>()) redDot->Unlock();
    if (auto* bullet = go->GetComponent<ShootingBullet>()) bullet->Unlock();
    // The copy is set by hand because nothing is read again here.
    itemInfo.isUnlock = true;
}

ShootingItem* ItemData::item() const {
    GameObject* go = itemTemplate.get();
    if (!go) return nullptr;
    switch (m_itemType) {
        case kGun:
            return go->GetComponent<ShootingGun>();
        case kRedDot:
            return go->GetComponent<ShootingRedDot>();
        case kBullet:
            return go->GetComponent<ShootingBullet>();
        default:
            return nullptr;
    }
}

}  // namespace vantor
