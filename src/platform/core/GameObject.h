/*
 * Holds an object's component list and the typed searches over it. AddComponent builds a component
 * and hands it to Attach, which stores it and tells the World. GetComponent looks through this
 * object's list, and the child and parent searches repeat it along the Transform tree. Those tree
 * searches are defined below the class, after Transform.h is included, because they call into
 * Transform, which is only forward-declared up here.
 */
#pragma once
// A scene object: a name, a tag, a layer, active or inactive, a Transform and components.
// Owned by the World; code keeps Handle<GameObject> across frames.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vantor {

class Component;
class Transform;
class World;
class Engine;

class GameObject final : public Object {
public:
    // Creates an active object at the world origin in the current engine's active scene.
    static GameObject* Create(std::string name = "GameObject");
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    explicit GameObject(World& world);
    ~GameObject() override;

    Transform* transform() const { return transform_; }
    World& world() const { return world_; }
    Engine& engine() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    int layer() const { return layer_; }
    void layer(int value) { layer_ = value; }
    const std::string& tag() const { return tag_; }
    void tag(std::string value) { tag_ = std::move(value); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }

    // The scene this object's root belongs to (-1 for objects kept across scene loads).
    int sceneId() const;

    // The arguments go to T's constructor, which runs before the component is attached to this
    // object. The list keeps ownership; hold a Handle, not the returned pointer, across frames.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // Matches by dynamic_cast, so asking for a base class also finds derived components. The first
    // match in list order wins, and destroyed components still in the list are passed over.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Unfiltered, unlike the searches above: destroyed components may still be in it.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::shared_ptr<Component> component);

    World& world_;
    Transform* transform_ = nullptr;
    // Shared pointers, because Handle watches its target through weak_from_this().
    std::vector<std::shared_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int sceneId_ = 0;  // meaningful for roots only
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true, so the two differ until activation is worked
    // out for the object.
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool dying_ = false;  // its tree is being destroyed: it and everything under it count as inactive
};

}  // namespace vantor

#include "platform/core/Transform.h"

namespace vantor {

// Depth first: this object, then each child's whole subtree in child order. Without
// includeInactive an inactive object's own components are skipped, but its children are still
// visited.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
        if (T* t = GetComponent<T>()) return t;
    for (std::size_t i = 0; i < transform_->childCount(); ++i)
        if (T* t = transform_->GetChild(i)->gameObject()->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

// Gives the matches in the same depth-first order, joining one list per child; empty when nothing
// matches.
template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (includeInactive || activeInHierarchy_) out = GetComponents<T>();
    for (std::size_t i = 0; i < transform_->childCount(); ++i) {
        auto sub = transform_->GetChild(i)->gameObject()->template GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

// Starts at this object, not at its parent, and ignores whether the objects on the way up are
// active.
template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace vantor

namespace vantor {
// Defined here because it needs the complete GameObject; a component without an object gets
// nullptr.
template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
}  // namespace vantor
