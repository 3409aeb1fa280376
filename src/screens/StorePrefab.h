#pragma once
// The coin store tab of the main menu and the purchase confirmation it shares with the
// arsenal.
namespace vantor {

class GameObject;
class StoreCatalog;
class Transform;
class UI_ArsenalManagerUI;
class UI_StoreManagerUI;

namespace mainmenu {

// The store screen under `canvas`, hidden and registered with the tab bar, its shelf the
// packs of `store` (empty without one). One booster object per type serves every pack of it.
UI_StoreManagerUI* BuildStoreScreen(Transform* canvas, const StoreCatalog* store);
// The yes/no purchase panel (closed), handed to both screens (either may be null). Build it
// after the screens and bars so it covers them.
GameObject* BuildPurchaseConfirm(Transform* canvas, UI_ArsenalManagerUI* arsenal, UI_StoreManagerUI* store);

}  // namespace mainmenu
}  // namespace vantor
