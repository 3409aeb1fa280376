#pragma once
// Scenes by name and build index. A scene is a builder function that creates its objects.
// Loading replaces the active scene at the end of the frame: every object not kept across
// loads is destroyed (with its callbacks), then the builder runs. A background load first
// preloads the scene's listed resources, one per frame, reporting progress (0..0.9 while
// loading, 1 when done), and activates when allowed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantor {

class Engine;

struct Scene {
    int id = 0;             // unique per load
    int buildIndex = -1;
    std::string name;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    // Also true once a later load request replaced this one (then superseded() is true and
    // its scene never activates), so a routine waiting on it always ends.
    bool isDone() const { return done_; }
    bool superseded() const { return superseded_; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool superseded_ = false;
};

class SceneManager {
public:
    using Builder = std::function<void(Engine&, const Scene&)>;
    explicit SceneManager(Engine& engine);

    // Build indices follow registration order, starting at 0.
    int Register(std::string name, Builder builder, std::vector<std::string> preloadResources = {});

    // False (and one error line in the log) for an unknown scene; the current scene stays.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);

    const Scene& GetActiveScene() const { return active_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(entries_.size()); }
    std::optional<int> BuildIndexOf(std::string_view name) const;

    // Frame phase: performs or advances a requested load.
    void ProcessLoads();

private:
    struct Entry {
        std::string name;
        Builder builder;
        std::vector<std::string> preload;
    };
    struct Request {
        int buildIndex;
        std::shared_ptr<AsyncOperation> operation;  // null for a plain load
        std::size_t preloaded = 0;
    };
    std::optional<int> Resolve(std::string_view name) const;
    // Makes `next` the pending request, ending a background load it replaces.
    void Replace(Request next);
    void Activate(int buildIndex);

    Engine& engine_;
    std::vector<Entry> entries_;
    std::optional<Request> request_;
    Scene active_{};
    int lastSceneId_ = 0;
};

}  // namespace vantor
