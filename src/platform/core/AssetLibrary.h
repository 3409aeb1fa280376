#pragma once
// Templates ("prefabs") are factory functions that build a fresh object tree.
// Item templates (guns, scopes, bullets) also live as asset objects in the asset library: a
// persistent, inactive root, so their components can be read and compared by identity
// without ever receiving callbacks. Instantiating an asset object calls its factory again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class GameObject;
class Transform;
class World;

struct Prefab {
    std::string name;
    // Builds the tree under `parent` (nullptr: a root in the active scene) and returns its root.
    std::function<GameObject*(Transform* parent)> build;
    explicit operator bool() const { return static_cast<bool>(build); }
};

GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

class AssetLibrary {
public:
    explicit AssetLibrary(World& world) : world_(world) {}

    // Builds the asset object once, under the inactive library root, and returns it.
    GameObject* Add(const Prefab& prefab);
    // The asset object added under `name`, or nullptr.
    GameObject* Get(std::string_view name) const;
    bool IsAsset(const GameObject* object) const;
    // A fresh, active copy of an asset object; nullptr (and a log line) for anything else.
    GameObject* Instantiate(const GameObject* asset, Transform* parent = nullptr);

private:
    struct Entry {
        Prefab prefab;
        Handle<GameObject> object;
    };
    Transform* Root();

    World& world_;
    Handle<GameObject> root_;
    std::vector<Entry> entries_;
};

}  // namespace vantor
