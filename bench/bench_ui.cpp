// One frame of the user interface while the player scrolls a long list inside a rect mask:
// the layout pass and the draw list the renderer gets, as the leaderboard and store screens
// will run them.
#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawListBuilder.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace vantor;

namespace {

constexpr float kRowHeight = 160;

RectTransform* Child(World& world, const std::string& name, Transform* parent) {
    return world.CreateGameObject(name, parent)->AddComponent<RectTransform>();
}

// A box pinned by its left edge at `x`, vertically centred in its row.
template <class T>
T* InRow(World& world, const std::string& name, Transform* row, float x, Vector2 size) {
    RectTransform* rt = Child(world, name, row);
    rt->SetAnchorsAndPivot({0, 0.5f}, {0, 0.5f});
    rt->sizeDelta(size);
    rt->anchoredPosition({x, 0});
    return rt->gameObject()->AddComponent<T>();
}

// A full-screen scroll view over `rows` rows: an icon, a name, a score and a button each,
// stacked by a vertical layout group on a content that fits its height.
struct ListScene {
    ListScene(int width, int height, int rows) {
        spdlog::set_level(spdlog::level::warn);
        engine.screen().SetResolution(width, height, false);
        World& world = engine.world();
        GameObject* canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<Canvas>();

        RectTransform* view = Child(world, "list", canvasObject->transform());
        view->Stretch();
        view->offsetMin({40, 200});
        view->offsetMax({-40, -300});
        view->gameObject()->AddComponent<Image>()->color({0.1f, 0.1f, 0.15f, 0.8f});
        view->gameObject()->AddComponent<RectMask2D>();  // rows scrolled out of view cost no geometry
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal(false);

        RectTransform* content = Child(world, "content", view->transform());
        content->anchorMin({0, 1});
        content->anchorMax({1, 1});
        content->pivot({0.5f, 1});
        content->sizeDelta({0, 0});
        auto* column = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        column->spacing(12);
        column->padding({16, 16, 16, 16});
        column->childControlWidth(true);
        column->childForceExpandWidth(true);
        content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit(
            ContentSizeFitter::FitMode::PreferredSize);
        scroll->content(content);

        for (int i = 0; i < rows; ++i) {
            RectTransform* row = Child(world, "row", content->transform());
            row->sizeDelta({0, kRowHeight});
            Transform* r = row->transform();
            InRow<Image>(world, "icon", r, 16, {128, 128})->color({0.9f, 0.6f, 0.2f, 1});
            auto* name = InRow<Text>(world, "name", r, 170, {520, 60});
            name->fontSize(44);
            name->text("Player " + std::to_string(i + 1));
            auto* score = InRow<Text>(world, "score", r, 170, {520, 40});
            score->fontSize(30);
            score->rectTransform()->anchoredPosition({170, -50});
            score->text(std::to_string(100000 - i * 379) + " points");
            auto* button = InRow<Image>(world, "challenge", r, 730, {220, 100});
            button->color({0.2f, 0.7f, 0.3f, 1});
            button->gameObject()->AddComponent<Button>();
        }
        engine.Tick(1.0 / 30);
    }
    Engine engine;
    ScrollRect* scroll;
    UiDrawList list;
};

void BM_ScrollListFrame(benchmark::State& state) {
    ListScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), 200);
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
