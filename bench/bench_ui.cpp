// One frame of the user interface while the player scrolls a long list inside a rect mask:
// the layout pass and the draw list the renderer gets, as the leaderboard and store screens
// will run them.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <memory>

#include "content/ScrollListScene.h"
#include "screens/widgets/UiKit.h"
#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDrawListBuilder.h"

using namespace vantor;

namespace {

// The leaderboard-style list of the "uilist" scene, with the game's art.
struct ListScene {
    ListScene(int width, int height, int rows) {
        spdlog::set_level(spdlog::level::warn);
        engine.screen().SetResolution(width, height, false);
        engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
        scroll = BuildScrollList(ui::CreateCanvas("Canvas"), rows);
        engine.Tick(1.0 / 30);
    }
    Engine engine;
    ScrollRect* scroll;
    UiDrawList list;
};

void BM_ScrollListFrame(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), uilist::kRows);
    World& world = scene.engine.world();
    const Screen& screen = scene.engine.screen();
    int frame = 0;
    for (auto _ : state) {
        // Down the list and back up again, a few rows a frame.
        const float t = 0.5f - 0.5f * std::cos(static_cast<float>(frame++) * 0.01f);
        scene.scroll->verticalNormalizedPosition(1 - t);
        BuildUiDrawList(world, screen, scene.list);  // lays the canvases out first
        benchmark::DoNotOptimize(scene.list.vertices.data());
    }
    state.counters["vertices"] = static_cast<double>(scene.list.vertices.size());
    state.counters["batches"] = static_cast<double>(scene.list.batches.size());
}
BENCHMARK(BM_ScrollListFrame)->Args({540, 960})->Args({1080, 1920})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
