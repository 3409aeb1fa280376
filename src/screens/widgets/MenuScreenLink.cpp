/*
 * Keeps one process-wide slot per UIType, pairing a handle to the owning component with a raw
 * screen pointer. The raw pointer cannot tell that its object is gone, so current tests the handle
 * before returning it. Types out of range are ignored.
 */
#include "screens/widgets/MenuScreenLink.h"

#include <array>

namespace vantor {

namespace {

struct Slot {
    Handle<Component> owner;
    MenuScreen* screen = nullptr;
};

std::array<Slot, kUITypeCount>& Slots() {
    static std::array<Slot, kUITypeCount> slots{};
    return slots;
}

Slot* SlotOf(UIType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= kUITypeCount) return nullptr;
    return &Slots()[static_cast<std::size_t>(index)];
}

}  // namespace

void MenuScreenLink::Register(UIType type, Component* owner, MenuScreen* screen) {
    Slot* slot = SlotOf(type);
    if (!slot) return;
    slot->owner = Handle<Component>(owner);
    slot->screen = owner ? screen : nullptr;
}

void MenuScreenLink::Unregister(UIType type, const Component* owner) {
    Slot* slot = SlotOf(type);
    // A late call from an old screen must not empty a slot that a newer one has taken.
    if (slot && slot->owner.identity() == owner) *slot = Slot{};
}

MenuScreen* MenuScreenLink::current(UIType type) {
    Slot* slot = SlotOf(type);
    return slot && slot->owner ? slot->screen : nullptr;
}

}  // namespace vantor
