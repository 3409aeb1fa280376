/*
 * Builds an engine from its options, filling in an in-memory store and silent audio where none is
 * given, then drives it frame by frame. Construction makes the new engine the current one and
 * remembers the one it replaced; destruction puts that one back, so nested engines must end in
 * reverse order. Pause and quit both tell the world before saving preferences, so what components
 * store in response is saved too.
 */
#include "platform/core/Engine.h"

#include <random>
#include <spdlog/spdlog.h>

#include "platform/prefs/MemoryPreferenceStore.h"

namespace vantor {

namespace {

Engine* currentEngine = nullptr;

class SilentAudioBackend final : public AudioBackend {
public:
    VoiceId Play(const AudioClip&, bool, float) override { return 0; }
    void Stop(VoiceId) override {}
    // No clip ever counts as playing, so code that waits for a sound to end goes on at once.
    bool IsPlaying(VoiceId) const override { return false; }
    void SetVolume(VoiceId, float) override {}
    void SetPaused(bool) override {}
};

}  // namespace

Engine::Engine() : Engine(Options{}) {}

Engine::Engine(Options options)
    : seed_(options.seed ? *options.seed : std::random_device{}()),
      random_(seed_),
      prefs_(options.prefs ? std::move(options.prefs) : std::make_unique<MemoryPreferenceStore>()),
      audio_(options.audio ? std::move(options.audio) : std::make_unique<SilentAudioBackend>()),
      routines_(clock_),
      delayedCalls_(clock_),
      world_(*this),
      scenes_(*this),
      assets_(world_),
      previous_(currentEngine) {
    // Set last: while the members above are built, current() still answers with the previous
    // engine.
    currentEngine = this;
}

Engine::~Engine() {
    // First, so no reply reaches an object that is being torn down.
    mainThreadQueue_->Close();
    // Objects may still reach Engine::current() from OnDestroy.
    world_.DestroyAll();
    currentEngine = previous_;
}

Engine& Engine::current() {
    if (!currentEngine) {
        spdlog::critical("Engine::current() used with no engine running");
        std::abort();
    }
    return *currentEngine;
}

Engine* Engine::currentOrNull() { return currentEngine; }

void Engine::Tick(double realSeconds) {
    clock_.Advance(realSeconds);
    input_.BeginFrame();
    mainThreadQueue_->RunPending();
    world_.RunStarts();
    world_.RunUpdates();
    delayedCalls_.RunDue();
    routines_.ResumeAfterUpdate();
    world_.RunLateUpdates();
    if (renderHook) renderHook();
    routines_.ResumeAtEndOfFrame();
    world_.ProcessDestroys();
    scenes_.ProcessLoads();
}

void Engine::SetApplicationPaused(bool paused) {
    // A repeated report of the same state stops here, so components hear of real changes only.
    if (application_.isPaused == paused) return;
    application_.isPaused = paused;
    audio_->SetPaused(paused);
    world_.BroadcastApplicationPause(paused);
    // A phone may kill a backgrounded game without warning: make progress power-safe now.
    if (paused) prefs_->Save();
}

void Engine::NotifyQuit() {
    if (quitNotified_) return;
    // Set before the broadcast, so a component that calls NotifyQuit again in response returns at
    // once.
    quitNotified_ = true;
    world_.BroadcastApplicationQuit();
    prefs_->Save();
}

}  // namespace vantor
