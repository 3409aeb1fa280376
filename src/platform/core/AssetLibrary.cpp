/*
 * Builds object trees from prefab factories and keeps one inactive asset object per added prefab
 * name. Each entry pairs that object with a copy of its prefab, so a pointer to the asset object
 * is enough to find the factory and run it again.
 */
#include "platform/core/AssetLibrary.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"

namespace vantor {

GameObject* Instantiate(const Prefab& prefab, Transform* parent) {
    if (!prefab) {
        spdlog::error("Instantiate: template '{}' has no factory", prefab.name);
        return nullptr;
    }
    return prefab.build(parent);
}

GameObject* Instantiate(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* go = Instantiate(prefab, parent);
    // The pose is applied after the factory has returned, so code running inside the factory
    // doesn't see it yet.
    if (go) go->transform()->SetPositionAndRotation(position, rotation);
    return go;
}

Transform* AssetLibrary::Root() {
    if (!root_) {
        GameObject* root = world_.CreateGameObject("AssetLibrary");
        // Deactivated while still empty, so whatever is built under it later starts beneath an
        // inactive parent.
        root->SetActive(false);
        world_.DontDestroyOnLoad(root);
        root_ = root;
    }
    return root_->transform();
}

GameObject* AssetLibrary::Add(const Prefab& prefab) {
    // The name is the key: adding another prefab under a name already held returns the existing
    // object and never runs the new factory.
    if (GameObject* existing = Get(prefab.name)) return existing;
    GameObject* object = ::vantor::Instantiate(prefab, Root());
    if (!object) return nullptr;
    entries_.push_back({prefab, Handle<GameObject>(object)});
    return object;
}

GameObject* AssetLibrary::Get(std::string_view name) const {
    for (const auto& e : entries_)
        if (e.prefab.name == name) return e.object.get();
    return nullptr;
}

bool AssetLibrary::IsAsset(const GameObject* object) const {
    for (const auto& e : entries_)
        if (object && e.object.identity() == object) return true;
    return false;
}

GameObject* AssetLibrary::Instantiate(const GameObject* asset, Transform* parent) {
    // The null check keeps a null asset from matching an entry whose handle has a null identity.
    for (const auto& e : entries_)
        if (asset && e.object.identity() == asset) return ::vantor::Instantiate(e.prefab, parent);
    spdlog::error("Instantiate: '{}' is not an asset object", asset ? asset->name() : std::string("null"));
    return nullptr;
}

}  // namespace vantor
