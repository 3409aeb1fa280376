#pragma once
// Shared helpers for the user-interface tests: a canvas on a fresh engine, UI objects placed
// by canvas-unit boxes, pointer taps, and a log recorder.
#include "support/LogCapture.h"
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace vantor::test {

constexpr double kFrame = 1.0 / 30.0;

inline ::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tol = 1e-3f) {
    if (std::abs(actual.x - expected.x) <= tol && std::abs(actual.y - expected.y) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << "), expected (" << expected.x
                                         << ", " << expected.y << ")";
}

// An engine with one canvas at the given window size.
class UiScene {
public:
    explicit UiScene(int width = 540, int height = 960, bool withCanvas = true) {
        engine.screen().SetResolution(width, height, false);
        if (withCanvas) MakeCanvas();
    }
    void MakeCanvas() {
        canvasObject = GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // A child of `parent` (the canvas when null) holding a box whose lower-left corner is at
    // `min` and whose size is `size`, both in the parent's canvas units from its lower-left.
    GameObject* Box(const std::string& name, Vector2 min, Vector2 size, GameObject* parent = nullptr) {
        GameObject* go = engine.world().CreateGameObject(name, (parent ? parent : canvasObject)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->SetAnchorsAndPivot({0, 0}, {0, 0});
        rt->sizeDelta(size);
        rt->anchoredPosition(min);
        return go;
    }

    template <class T>
    T* Add(const std::string& name, Vector2 min, Vector2 size, GameObject* parent = nullptr) {
        return Box(name, min, size, parent)->template AddComponent<T>();
    }

    void Press(Vector2 p) { engine.input().QueuePointerDown(p); }
    void Move(Vector2 p) { engine.input().QueuePointerMove(p); }
    void Release(Vector2 p) { engine.input().QueuePointerUp(p); }
    void Scroll(Vector2 notches) { engine.input().QueueScroll(notches); }
    void Tick() { engine.Tick(kFrame); }
    // Down in one frame, up in the next.
    void Tap(Vector2 p) {
        Press(p);
        Tick();
        Release(p);
        Tick();
    }

    Engine engine;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};


}  // namespace vantor::test
