/*
 * Passes creation, lookup and activation on to the World that owns the objects; the static
 * functions reach it through Engine::current(), so they need a running engine.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/World.h"

namespace vantor {

GameObject::GameObject(World& world) : world_(world) {}
GameObject::~GameObject() = default;

Engine& GameObject::engine() const { return world_.engine(); }

GameObject* GameObject::Create(std::string name) { return Engine::current().world().CreateGameObject(std::move(name)); }
GameObject* GameObject::Find(std::string_view path) { return Engine::current().world().Find(path); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Engine::current().world().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    return Engine::current().world().FindGameObjectsWithTag(tag);
}

void GameObject::SetActive(bool value) {
    // An unchanged value costs no refresh, and a destroyed object can't be switched back on.
    if (value == activeSelf_ || IsDestroyed()) return;
    activeSelf_ = value;
    world_.RefreshActivation(this);
}

int GameObject::sceneId() const {
    // Only the root's sceneId_ counts; a child's own value is ignored.
    const Transform* t = transform_;
    while (t->parent()) t = t->parent();
    return t->gameObject()->sceneId_;
}

void GameObject::Attach(std::shared_ptr<Component> component) {
    Component* raw = component.get();
    // Stored before the World is told, so GetComponent already finds the component during that
    // call.
    components_.push_back(std::move(component));
    world_.OnComponentAttached(this, raw);
}

}  // namespace vantor
