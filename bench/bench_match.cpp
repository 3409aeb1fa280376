// One frame of match logic on a busy range: the game controller running a timed level with
// wind, an arrangement of 60 targets all moving on designer tweens, and a spawning
// arrangement dropping targets and clearing the ones that land. No renderer: this is the
// logic's share of the frame budget.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <string>

#include "match/GameController.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "targets/ArrangementCatalog.h"
#include "targets/GameLevel.h"
#include "targets/TargetCatalog.h"

using namespace vantor;

namespace {

constexpr int kColumns = 10;
constexpr int kRows = 6;

// 60 targets in a wall, every one swaying on its own tween, and a rain of targets.
std::string BusyArrangements() {
    static const char* templates[] = {"RingTarget_Classic", "RingTarget_Small", "RingTarget_Bullseye", "Bottle_Green"};
    std::string targets;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int i = row * kColumns + column;
            const float x = static_cast<float>(column - kColumns / 2) * 2.2f, y = 1.5f + static_cast<float>(row) * 2.2f;
            if (!targets.empty()) targets += ",";
            targets += "{\"template\": \"" + std::string(templates[i % 4]) + "\", \"name\": \"Target_" + std::to_string(i) +
                       "\", \"position\": [" + std::to_string(x) + ", " + std::to_string(y) +
                       ", 0], \"motion\": {\"seconds\": " + std::to_string(2 + i % 5) + ", \"move\": [" +
                       std::to_string(x + 1) + ", " + std::to_string(y) + ", 0], \"turn\": [0, 30, 0], \"phase\": " +
                       std::to_string(static_cast<float>(i % 7) / 7) + "}}";
        }
    return R"({"version": 1, "arrangements": [{"name": "Wall", "kind": "standard", "targets": [)" + targets +
           R"(]}, {"name": "Rain", "kind": "spawn", "spawn": {"templates": ["RingTarget_Small", "Bottle_Brown"],
           "moveTime": 6, "isrepeatspan": true}}]})";
}

void BM_MatchFrameOnABusyRange(benchmark::State& state) {
    spdlog::set_level(spdlog::level::err);  // missing art in a headless engine is not news here
    const TargetCatalogLoad targets = TargetCatalog::Load(std::filesystem::path(VANTOR_RESOURCE_DIR) / "Data");
    if (!targets) {
        state.SkipWithError(targets.error.c_str());
        return;
    }
    const TargetCatalog& catalog = *targets.catalog;
    ArrangementCatalog arrangements;
    if (auto error = arrangements.Parse(BusyArrangements(), "bench", [&catalog](std::string_view name) {
            return TargetTemplateRef{catalog.Find(name), catalog.IsBottle(name)};
        })) {
        state.SkipWithError(error->c_str());
        return;
    }

    Engine engine;
    SecurePrefs::Init();
    PlayerDataManager::inter().Init();
    auto level = std::make_shared<GameLevel>();
    level->m_gameMode = ShootingGameMode::TimeGame;
    level->m_isUnlock = true;
    level->m_timeLimit = 1 << 30;  // the match must not end while it is measured
    level->m_targetDistance = 60;
    level->m_haveWind = true;
    level->m_targetSetting = arrangements.Find("Wall")->prefab;
    GameController::selectedLevel = level;
    auto* controller = GameObject::Create("GameController")->AddComponent<GameController>();
    Instantiate(arrangements.Find("Rain")->prefab);
    // Past the first spawns, so the rain is falling and landing while it is measured.
    for (int i = 0; i < 30 * 20; ++i) engine.Tick(1.0 / 30);

    GameObject* watched = engine.world().Find("Target_7");
    const Vector3 before = watched ? watched->transform()->position() : Vector3{};
    for (auto _ : state) engine.Tick(1.0 / 30);
    // A range standing still or a match not running would measure nothing worth knowing.
    if (!watched || watched->transform()->position() == before || controller->gameStatus != GameController::GameStatus::Gaming)
        state.SkipWithError("the range is not live: no moving target or no running match");
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
    GameController::selectedLevel.reset();
}
BENCHMARK(BM_MatchFrameOnABusyRange)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
