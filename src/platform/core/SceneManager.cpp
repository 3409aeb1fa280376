/*
 * Holds the registered scenes and at most one pending load. The load calls only record a request,
 * so the current scene stays in place until ProcessLoads runs. There a plain request activates at
 * once, while a background one spends a call on each listed resource and then waits for
 * permission. Activation gives the world a new scene id, destroys the old scene's objects and runs
 * the builder.
 */
#include "platform/core/SceneManager.h"

#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"

namespace vantor {

SceneManager::SceneManager(Engine& engine) : engine_(engine) { active_.name = "Untitled"; }

int SceneManager::Register(std::string name, Builder builder, std::vector<std::string> preload) {
    // Entries are only appended, so an index handed out stays valid; the third scene registered
    // gets 2.
    entries_.push_back({std::move(name), std::move(builder), std::move(preload)});
    return static_cast<int>(entries_.size()) - 1;
}

std::optional<int> SceneManager::BuildIndexOf(std::string_view name) const {
    // With duplicate names the first registration wins; a later one can be reached only by its
    // index.
    for (std::size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].name == name) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> SceneManager::Resolve(std::string_view name) const {
    auto index = BuildIndexOf(name);
    if (!index) spdlog::error("scene '{}' is not registered; staying in '{}'", std::string(name), active_.name);
    return index;
}

bool SceneManager::LoadScene(std::string_view name) {
    auto index = Resolve(name);
    if (!index) return false;
    Replace(Request{*index, nullptr});
    return true;
}

void SceneManager::Replace(Request next) {
    if (request_ && request_->operation) {
        // Whoever waits on the old operation must not wait forever.
        AsyncOperation& old = *request_->operation;
        spdlog::info("background load of '{}' superseded by a load of '{}'",
                     entries_[static_cast<std::size_t>(request_->buildIndex)].name,
                     entries_[static_cast<std::size_t>(next.buildIndex)].name);
        old.superseded_ = true;
        old.done_ = true;
    }
    request_ = std::move(next);
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        spdlog::error("scene build index {} is out of range (0..{}); staying in '{}'", buildIndex,
                      sceneCountInBuildSettings() - 1, active_.name);
        return false;
    }
    Replace(Request{buildIndex, nullptr});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto index = Resolve(name);
    if (!index) return nullptr;
    return LoadSceneAsync(*index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    if (!LoadScene(buildIndex)) return nullptr;
    // LoadScene has just stored a fresh request, so request_ is set here. The operation turns it
    // into a background load and is shared with the caller.
    request_->operation = std::make_shared<AsyncOperation>();
    return request_->operation;
}

void SceneManager::ProcessLoads() {
    if (!request_) return;
    Request& r = *request_;
    if (r.operation) {
        const auto& preload = entries_[static_cast<std::size_t>(r.buildIndex)].preload;
        if (r.preloaded < preload.size()) {
            // Warm the cache one resource per frame so the frame rate holds while loading.
            const std::string& path = preload[r.preloaded];
            // The path is tried as a texture first, then as audio. A miss still counts as a step,
            // so a bad path cannot stall the load.
            if (!engine_.resources().Load(path, AssetType::Texture) && !engine_.resources().Load(path, AssetType::AudioClip))
                spdlog::warn("scene preload: nothing found at '{}'", path);
            ++r.preloaded;
            // With four resources the steps are 0.225, 0.45, 0.675 and 0.9; a further call is
            // needed to activate.
            r.operation->progress_ = 0.9f * static_cast<float>(r.preloaded) / static_cast<float>(preload.size());
            return;
        }
        r.operation->progress_ = 0.9f;
        if (!r.operation->allowSceneActivation) return;
    }
    // Taken out before activation because callbacks and the builder may request another load. That
    // request then survives for the next call, and this operation is not marked superseded.
    Request done = std::move(*request_);
    request_.reset();
    Activate(done.buildIndex);
    if (done.operation) {
        done.operation->progress_ = 1.0f;
        done.operation->done_ = true;
    }
}

void SceneManager::Activate(int buildIndex) {
    World& world = engine_.world();
    const Scene next{++lastSceneId_, buildIndex, entries_[static_cast<std::size_t>(buildIndex)].name};
    // Objects that callbacks create while the old scene unloads belong to the new one;
    // stamped with the old scene, nothing would ever destroy them.
    world.activeSceneId(next.id);
    world.DestroyScene(active_.id);
    // Switched only after the destruction, so OnDestroy callbacks still get the old scene from
    // GetActiveScene.
    active_ = next;
    spdlog::info("scene '{}' (build index {}) loaded", active_.name, buildIndex);
    entries_[static_cast<std::size_t>(buildIndex)].builder(engine_, active_);
}

}  // namespace vantor
