// The cost of deciding a shot: the player's fire solution along a ray that passes through
// 100 colliders (bottles that let bullets through, so every one is walked and scored).
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "platform/core/Camera.h"
#include "platform/core/Core.h"
#include "shooting/ShooterPrefab.h"
#include "shooting/ShootingPlayerController.h"
#include "targets/ShootingTarget.h"
#include "targets/TargetCatalog.h"

using namespace vantor;

namespace {

// Each setup failure ends the run through SkipWithError before the timed loop. The catalogue load
// stays in scope for the whole function, since the bottle prefab pointer is looked up in it.
void BM_FireSolutionThroughAHundredColliders(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);
    const TargetCatalogLoad targets = TargetCatalog::Load(std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data");
    if (!targets) {
        state.SkipWithError(targets.error.c_str());
        return;
    }
    Engine engine;
    Instantiate(ShooterPrefab::Make());
    engine.Tick(1.0 / 30);
    Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
    if (!shooter || !shooter->mainCamera()) {
        state.SkipWithError("no shooter");
        return;
    }
    const Vector3 eye = shooter->mainCamera()->transform()->position();
    const Vector3 forward = shooter->mainCamera()->transform()->forward();
    const Prefab* bottle = targets.catalog->Find("Bottle_Clear");
    for (int i = 0; i < 100; ++i) {
        GameObject* go = Instantiate(*bottle);
        // Bottle 0 stands 3.0 units along the view direction and bottle 99 stands 3.0 + 0.6 * 99 =
        // 62.4 units along it, so no two share a spot. Each is then lowered by 0.2.
        go->transform()->position(eye + forward * (3.0f + 0.6f * static_cast<float>(i)) - Vector3(0, 0.2f, 0));
    }
    engine.Tick(1.0 / 30);
    // Kept outside the loop so the check after it sees the count from the last iteration.
    std::size_t struck = 0;
    for (auto _ : state) {
        const FireData data = shooter->GetFireData();
        struck = data.targets.size();
        benchmark::DoNotOptimize(data.ring);
    }
    // Fewer hits would mean a shorter walk than the one being timed, so the run is reported as an
    // error.
    if (struck != 100) state.SkipWithError("the ray did not pass through all 100 bottles");
    state.counters["struck"] = static_cast<double>(struck);
}
BENCHMARK(BM_FireSolutionThroughAHundredColliders)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
