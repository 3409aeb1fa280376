#pragma once
// Base of the screens and managers the game reaches by type: one slot per concrete
// component type T (CRTP), filled when the component wakes up.
//
// The slot is a weak Handle and is never cleared when its component goes away, so
// instance() of a destroyed singleton hands back a Handle that tests false rather than
// some other object: callers check it, as they would any reference that may have died.
// Slots are process-wide statics; they outlive an Engine, and a Handle into an old
// engine's world simply tests false.
#include <spdlog/spdlog.h>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"

namespace vantor {

template <class T>
class Zarn_ComponentSingletonObject : public Component {
public:
    // The component in T's slot, or an empty Handle when the slot is empty or its component
    // is gone. Never searches the scene and never creates one. A slot holding something that
    // is not a T is a programming error: logged, and treated as empty.
    static Handle<T> instance() {
        Component* held = _instance.get();
        if (!held) return {};
        Handle<T> typed = _instance.template As<T>();
        if (!typed) {
            spdlog::error("Zarn_ComponentSingletonObject: the slot holds '{}', which is not the expected type",
                          held->name());
            return {};
        }
        return typed;
    }

    // Replaces whatever the slot held. Subclasses that override Awake, or register later
    // than waking up, call this themselves.
    static void SetInstance(Component* setI) { _instance = Handle<Component>(setI); }

    void Awake() override { SetInstance(this); }

    // Show and hide act on the registered component's object, which is this one unless the
    // slot was pointed elsewhere.
    virtual void Show() {
        if (Component* held = _instance.get()) held->gameObject()->SetActive(true);
    }
    virtual void Hide() {
        if (Component* held = _instance.get()) held->gameObject()->SetActive(false);
    }

private:
    static inline Handle<Component> _instance;
};

}  // namespace vantor
