#pragma once
// Base of every component. Scripts derive from it and override the callbacks they need.
//
// Callback order for one component: Awake (when its object is first active), OnEnable
// (each time it becomes active and enabled), Start (once, before its first Update),
// Update and LateUpdate (each frame while active and enabled, after Start), OnDisable,
// OnDestroy (only if Awake ran). OnApplicationPause / OnApplicationQuit reach every active
// component. An inactive object gets no callbacks; a disabled component no per-frame calls.
// Ownership: the component belongs to its GameObject. Thread: main thread only.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Handle.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vantor {

class GameObject;
class Transform;
class Engine;
class World;
using RoutineId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    Engine& engine() const;
    // A component shares its object's name.
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void enabled(bool value);
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    bool CompareTag(std::string_view tag) const;

    // Timed routines (see Routine.h). Starting one on an inactive object logs and returns 0.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls by name on the scaled game clock.
    void Invoke(std::string name, float delay, std::function<void()> call);
    void InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> call);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;
    bool IsInvoking() const;

    // Engine callbacks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledReported_ = false;  // the last OnEnable/OnDisable sent
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    std::size_t worldIndex_ = 0;  // slot in the World's update list, so leaving it is O(1)
};

}  // namespace vantor
// GetComponent<T> is defined in GameObject.h.
