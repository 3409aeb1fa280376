#pragma once
// The engine: one per process (tests make one per case). It owns the world of objects, the
// clocks, input, scenes, resources, routines, the preference store and the audio back end,
// and runs one frame per Tick() in the engine's phase order:
//
//   clock, input, main-thread queue, Start, Update, delayed calls, routines, LateUpdate,
//   render hook, end-of-frame routines, destruction, scene loads.
//
// The main-thread queue delivers what other threads posted (network replies) before any
// component's Start or Update of the frame, so game code sees a reply from its usual hooks'
// point of view. The engine's destruction closes the queue: what is still queued is dropped.
//
// Engine::current() is the engine of the running game; it exists so process-wide managers
// ("created on first use") can find their world. Thread: main thread only.
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/AudioBackend.h"
#include "platform/core/Application.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/DelayedCalls.h"
#include "platform/core/GameClock.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/PointerInput.h"
#include "platform/core/Random.h"
#include "platform/core/Resources.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/World.h"
#include "platform/prefs/PreferenceStore.h"

namespace vantor {

class Engine {
public:
    struct Options {
        // Unset: a fresh seed from the system's entropy, so no two launches play alike.
        // Set it (the game's --seed) to replay a run.
        std::optional<std::uint32_t> seed{};
        std::unique_ptr<PreferenceStore> prefs{};  // default: in memory
        std::unique_ptr<AudioBackend> audio{};     // default: silent
    };

    Engine();
    explicit Engine(Options options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game. Precondition: one exists.
    static Engine& current();
    static Engine* currentOrNull();

    // Runs one frame that took `realSeconds` of wall-clock time.
    void Tick(double realSeconds);
    // The application went to the background (true) or came back (false).
    void SetApplicationPaused(bool paused);
    // Tells every active component the application is quitting, then flushes preferences.
    void NotifyQuit();

    World& world() { return world_; }
    GameClock& time() { return clock_; }
    Random& random() { return random_; }
    // The seed the generator started from (log it so a run can be replayed).
    std::uint32_t seed() const { return seed_; }
    PointerInput& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayedCalls_; }
    AssetLibrary& assets() { return assets_; }
    PreferenceStore& prefs() { return *prefs_; }
    AudioBackend& audio() { return *audio_; }
    Application& application() { return application_; }
    Screen& screen() { return screen_; }
    // Shared so worker threads may hold it past the engine's life (their posts are dropped).
    const std::shared_ptr<MainThreadQueue>& mainThreadQueue() const { return mainThreadQueue_; }

    // The window back end draws here, between LateUpdate and the end-of-frame routines.
    std::function<void()> renderHook;

private:
    GameClock clock_;
    std::uint32_t seed_;
    Random random_;
    PointerInput input_;
    Application application_;
    Screen screen_;
    Resources resources_;
    std::unique_ptr<PreferenceStore> prefs_;
    std::unique_ptr<AudioBackend> audio_;
    RoutineScheduler routines_;
    DelayedCalls delayedCalls_;
    World world_;
    SceneManager scenes_;
    AssetLibrary assets_;
    std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();
    Engine* previous_ = nullptr;
    bool quitNotified_ = false;
};

}  // namespace vantor
