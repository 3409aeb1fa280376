/*
 * Connects a component to its object and to the engine's services. Routines and delayed calls are
 * passed on to the engine with this component as owner, which is how they are later found and
 * cancelled. gameObject_ stays null until the component is attached: some methods check for that,
 * but engine() and the delayed-call methods dereference it, so they need an attached component.
 */
#include "platform/core/Component.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }
Engine& Component::engine() const { return gameObject_->engine(); }

const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : Object::name();
}

void Component::enabled(bool value) {
    // Setting the current value again does nothing, so the world is refreshed only on a real
    // change. The new value is stored before the refresh.
    if (enabled_ == value) return;
    enabled_ = value;
    if (gameObject_) gameObject_->world().RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !IsDestroyed();
}

bool Component::CompareTag(std::string_view tag) const { return gameObject_ && gameObject_->CompareTag(tag); }

RoutineId Component::StartCoroutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy() || IsDestroyed()) {
        spdlog::warn("routine not started: '{}' is inactive", name());
        return 0;
    }
    return engine().routines().Start(this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    // Without an object there is no engine to reach, hence no routine to stop.
    if (gameObject_) engine().routines().Stop(id);
}
void Component::StopAllCoroutines() {
    if (gameObject_) engine().routines().StopAll(this);
}

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
    // The repeat rate of 0 makes this a one-time call.
    engine().delayedCalls().Schedule(this, std::move(name), delay, 0, std::move(call));
}
void Component::InvokeRepeating(std::string name, float delay, float repeatRate, std::function<void()> call) {
    engine().delayedCalls().Schedule(this, std::move(name), delay, repeatRate, std::move(call));
}
void Component::CancelInvoke(std::string_view name) { engine().delayedCalls().Cancel(this, name); }
void Component::CancelInvoke() { engine().delayedCalls().CancelAll(this); }
bool Component::IsInvoking(std::string_view name) const { return engine().delayedCalls().IsPending(this, name); }
bool Component::IsInvoking() const { return engine().delayedCalls().IsAnyPending(this); }

}  // namespace vantor
