#pragma once
// Finding and calling event handlers on objects. Handlers may destroy, disable or add
// components while being called: the component list is walked from a snapshot of handles.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Transform.h"

namespace vantor {

class ExecuteEvents {
public:
    template <class Handler>
    static bool CanHandle(const GameObject* go) {
        if (!go || go->IsDestroyed() || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components())
            if (!c->IsDestroyed() && c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return true;
        return false;
    }

    // `go` or its nearest ancestor that can handle the event; null if none.
    template <class Handler>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
            if (CanHandle<Handler>(t->gameObject())) return t->gameObject();
        return nullptr;
    }

    // Calls fn(handler) on every live, enabled handler component of `go`.
    template <class Handler, class Fn>
    static bool Execute(GameObject* go, Fn&& fn) {
        if (!CanHandle<Handler>(go)) return false;
        std::vector<Handle<Component>> snapshot(go->components().begin(), go->components().end());
        bool handled = false;
        for (auto& h : snapshot) {
            Component* c = h.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            if (auto* handler = dynamic_cast<Handler*>(c)) {
                fn(*handler);
                handled = true;
            }
        }
        return handled;
    }

    // Execute on the nearest handler from `go` upwards; returns the object that handled it.
    template <class Handler, class Fn>
    static GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
        GameObject* target = GetEventHandler<Handler>(go);
        if (target) Execute<Handler>(target, fn);
        return target;
    }
};

}  // namespace vantor
