// One frame of the engine core under a typical match load.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "platform/core/Core.h"

using namespace vantor;

namespace {

// A per-frame script that does a little transform work, like a spinning pickup.
class Spinner final : public Component {
public:
    void Update() override { transform()->Rotate(Vector3{0, 90.0f * engine().time().deltaTime(), 0}); }
};

// The bare cost of dispatching a per-frame callback.
class Ticker final : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(++frames); }
    int frames = 0;
};

class Waiter final : public Component {
public:
    void Start() override {
        StartCoroutine([]() -> Routine {
            for (;;) co_await WaitForSeconds{3600.0f};
        }());
    }
};

template <class Script>
void BM_FrameWithObjectsAndRoutines(benchmark::State& state) {
    Engine engine;
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    for (int i = 0; i < objects; ++i) GameObject::Create("script")->AddComponent<Script>();
    for (int i = 0; i < routines; ++i) GameObject::Create("waiter")->AddComponent<Waiter>();
    engine.Tick(1.0 / 30);  // Start pass
    for (auto _ : state) engine.Tick(1.0 / 30);
    state.counters["routines"] = static_cast<double>(engine.routines().runningCount());
}
BENCHMARK_TEMPLATE(BM_FrameWithObjectsAndRoutines, Ticker)->Args({1000, 200})->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_FrameWithObjectsAndRoutines, Spinner)->Args({1000, 200})->Unit(benchmark::kMicrosecond);

// What the renderer asks each frame: every component of one kind among many others.
void BM_FindObjectsOfTypeAmongMany(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 2000; ++i) GameObject::Create("script")->AddComponent<Ticker>();
    for (int i = 0; i < 20; ++i) GameObject::Create("waiter")->AddComponent<Waiter>();
    engine.Tick(1.0 / 30);
    for (auto _ : state) benchmark::DoNotOptimize(engine.world().FindObjectsOfType<Waiter>());
}
BENCHMARK(BM_FindObjectsOfTypeAmongMany)->Unit(benchmark::kMicrosecond);

// Leaving a big scene: every object and component of it destroyed, with callbacks, while
// a few hundred routines of the surviving objects keep waiting.
void BM_SceneUnload(benchmark::State& state) {
    spdlog::set_level(spdlog::level::warn);  // one "scene loaded" line per iteration drowns the report
    Engine engine;
    const int objects = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    for (int i = 0; i < routines; ++i) {
        GameObject* waiter = GameObject::Create("waiter");
        engine.world().DontDestroyOnLoad(waiter);
        waiter->AddComponent<Waiter>();
    }
    // Roots of 32 objects each, like target stands with their parts.
    engine.scenes().Register("Big", [objects](Engine& e, const Scene&) {
        for (int made = 0; made < objects;) {
            GameObject* root = GameObject::Create("stand");
            root->AddComponent<Ticker>();
            ++made;
            for (int c = 0; c < 31 && made < objects; ++c, ++made)
                e.world().CreateGameObject("part", root->transform())->AddComponent<Ticker>();
        }
    });
    engine.scenes().Register("Empty", [](Engine&, const Scene&) {});
    for (auto _ : state) {
        state.PauseTiming();
        engine.scenes().LoadScene("Big");
        engine.Tick(1.0 / 30);
        state.ResumeTiming();
        engine.scenes().LoadScene("Empty");
        engine.Tick(1.0 / 30);
    }
    state.counters["objects_left"] = static_cast<double>(engine.world().objectCount());
}
BENCHMARK(BM_SceneUnload)->Args({32000, 0})->Args({32000, 200})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
