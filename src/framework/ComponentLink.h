#pragma once
// A process-wide slot through which one subsystem reaches another it must not depend on by
// type: the match reaches the shooter, the battle HUD and the online manager this way.
// The implementing component registers itself (usually in Awake); the slot reads empty
// once that component is destroyed, so a caller never reaches a dead one.
//
//     class MatchShooter : public ComponentLink<MatchShooter> { ... };
//     MatchShooter::Register(this, this);          // in the implementation's Awake
//     if (auto* s = MatchShooter::current()) ...   // anywhere
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

template <class T>
class ComponentLink {
public:
    static T* current() { return owner_ ? link_ : nullptr; }
    // The component that implements the link, for enabling or disabling it.
    static Component* owner() { return owner_.get(); }
    static void Register(Component* owner, T* link) {
        owner_ = Handle<Component>(owner);
        link_ = owner ? link : nullptr;
    }
    // Empties the slot if `owner` still holds it.
    static void Unregister(const Component* owner) {
        if (owner_.identity() == owner) Register(nullptr, nullptr);
    }

protected:
    ~ComponentLink() = default;

private:
    static inline Handle<Component> owner_;
    static inline T* link_ = nullptr;
};

}  // namespace vantor
