#pragma once
// How the tab bar reaches the menu's five screens without depending on them by type: each
// screen registers itself for its UIType (usually in Awake) and the bar shows or hides
// whatever is registered. A slot whose screen is gone, or was never registered, reads empty
// and the bar skips it.
//
//     class UI_BattleUI : public Zarn_ComponentSingletonObject<UI_BattleUI>, public MenuScreen { ... };
//     MenuScreenLink::Register(UIType::Battle, this, this);   // in UI_BattleUI::Awake
//
// Slots are process-wide; a handle into a destroyed scene simply tests false.
// Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "screens/widgets/UIType.h"

namespace vantor {

// What a menu screen offers the tab bar. A screen that is also a per-type singleton
// overrides both bases' Show/Hide with one pair of functions.
class MenuScreen {
public:
    virtual void Show() = 0;
    virtual void Hide() = 0;

protected:
    ~MenuScreen() = default;
};

class MenuScreenLink {
public:
    // Replaces what the slot of `type` held.
    static void Register(UIType type, Component* owner, MenuScreen* screen);
    // Empties the slot of `type` if `owner` still holds it.
    static void Unregister(UIType type, const Component* owner);
    // The screen of `type` while its component lives, else null.
    static MenuScreen* current(UIType type);

};

}  // namespace vantor
