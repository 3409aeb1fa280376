#pragma once
// Owns every live GameObject and drives the component callbacks. One per Engine.
// Thread: main thread only. Destruction is deferred to the end of the frame so loops over
// objects survive the world changing under them.
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"

namespace vantor {

class Engine;

inline constexpr int kPersistentSceneId = -1;

class World {
public:
    explicit World(Engine& engine);
    ~World();

    Engine& engine() const { return engine_; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);

    // Destroys an object (with its children) or a component at the end of the frame,
    // or `delay` game-clock seconds later.
    void Destroy(Object* target, float delay = 0);
    // Keeps an object's root across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // Active objects only, in creation order.
    GameObject* Find(std::string_view nameOrPath) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects(int sceneId) const;
    std::size_t objectCount() const { return objects_.size(); }

    // Components of type T (or derived), in creation order. The renderer asks several times a
    // frame, so matches are cached per type until a component is added or destroyed.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : CachedOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
            if (!c->IsDestroyed() && (includeInactive || c->gameObject()->activeInHierarchy()))
                out.push_back(static_cast<T*>(c));
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : CachedOfType(typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; }))
            if (!c->IsDestroyed() && (includeInactive || c->gameObject()->activeInHierarchy())) return static_cast<T*>(c);
        return nullptr;
    }

    // Frame phases, called by the Engine in this order.
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    void ProcessDestroys();

    // Destroys now (with callbacks) every object whose root is in `sceneId`.
    void DestroyScene(int sceneId);
    // Destroys now every object (shutdown).
    void DestroyAll();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    int activeSceneId() const { return activeSceneId_; }
    void activeSceneId(int id) { activeSceneId_ = id; }

    // Bumped whenever a component joins or leaves, an object changes parent or children are
    // reordered: what a component looked up on, above or below its object stays valid while
    // this number holds.
    std::uint64_t structureVersion() const { return componentsVersion_ + hierarchyVersion_; }

    // Internal: activation bookkeeping after SetActive, SetParent or enabling.
    void RefreshActivation(GameObject* object);
    void RefreshComponent(Component* component);
    void OnComponentAttached(GameObject* object, Component* component);
    void OnHierarchyChanged() { ++hierarchyVersion_; }

private:
    struct PendingDestroy {
        Handle<Object> target;
        double dueAt;
    };
    void RefreshSubtree(GameObject* object, bool parentActive);
    void DestroyNow(Object* target);
    void DestroyObjectTree(GameObject* object);
    void FinishComponent(Component* c);
    void Compact();
    const std::vector<Component*>& CachedOfType(std::type_index type, bool (*matches)(Component*)) const;

    Engine& engine_;
    std::vector<std::shared_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order; nulls are compacted away
    std::vector<Handle<Component>> pendingStart_;
    std::vector<PendingDestroy> pendingDestroy_;
    int activeSceneId_ = 0;
    bool needsCompact_ = false;
    // Bumped whenever a component joins or leaves, which is what invalidates the type cache.
    std::uint64_t componentsVersion_ = 0;
    std::uint64_t hierarchyVersion_ = 0;
    struct TypeCache {
        std::uint64_t version;
        std::vector<Component*> matches;
    };
    mutable std::unordered_map<std::type_index, TypeCache> typeCache_;
};

}  // namespace vantor
