#include "platform/ui/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

float Canvas::ComputeScale(Vector2 screen, Vector2 reference, ScreenMatchMode mode, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    const float sx = screen.x / reference.x, sy = screen.y / reference.y;
    switch (mode) {
        case ScreenMatchMode::Shrink:
            return std::min(sx, sy);
        case ScreenMatchMode::Expand:
            return std::max(sx, sy);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    // In log space, so a window twice as wide and half as tall averages to 1, not 1.25.
    const float t = std::clamp(match, 0.0f, 1.0f);
    return std::exp(std::log(sx) + (std::log(sy) - std::log(sx)) * t);
}

float Canvas::scaleFactor() const { return ComputeScale(screen_, referenceResolution_, matchMode_, match_); }

Vector2 Canvas::size() const {
    const float s = scaleFactor();
    return s > 0 ? screen_ / s : Vector2(0, 0);
}

bool Canvas::isRootCanvas() const {
    const RectTransform* rt = GetComponent<RectTransform>();
    return rt && !rt->parentRect();
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    const Screen& s = engine().screen();
    screen_ = {static_cast<float>(s.width), static_cast<float>(s.height)};
    EventSystem::Ensure(engine());
}

namespace {

void LayOut(GameObject* go) {
    if (!go->activeInHierarchy()) return;
    if (auto* rt = go->GetComponent<RectTransform>()) rt->SyncTransform();
    for (LayoutGroup* group : go->GetComponents<LayoutGroup>())
        if (group->isActiveAndEnabled()) group->ApplyLayout();
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) LayOut(t->GetChild(i)->gameObject());
}

}  // namespace

void Canvas::UpdateLayout(Vector2 screen) {
    screen_ = screen;
    // The root Transform mirrors the canvas in canvas units, so Transform::position() of any
    // UI object reads as canvas units from the window's bottom-left corner.
    Transform* t = transform();
    if (!t->parent()) {
        const Vector2 centre = size() * GetComponent<RectTransform>()->pivot();
        const Vector3 want{centre.x, centre.y, 0};
        if (t->localPosition() != want) t->localPosition(want);
        if (t->localRotation() != Quaternion(1, 0, 0, 0)) t->localRotation(Quaternion(1, 0, 0, 0));
        if (t->localScale() != Vector3(1, 1, 1)) t->localScale({1, 1, 1});
    }
    LayOut(gameObject());
}

void Canvas::ForceUpdateCanvases() {
    Engine& e = Engine::current();
    ForceUpdateCanvases(e.world(), e.screen());
}

void Canvas::ForceUpdateCanvases(World& world, const Screen& screen) {
    const Vector2 size{static_cast<float>(screen.width), static_cast<float>(screen.height)};
    for (Canvas* c : RootCanvasesInDrawOrder(world)) c->UpdateLayout(size);
}

Camera* Canvas::drawingCamera() const {
    if (renderMode_ != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* cam = worldCamera_.get();
    if (!cam || !cam->isActiveAndEnabled() || cam->targetTexture()) return nullptr;
    return cam;
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
    struct Entry {
        Canvas* canvas;
        std::size_t layer;  // the drawing camera's place in the camera order; overlays last
    };
    std::vector<Entry> entries;
    std::vector<Camera*> cameras;
    bool camerasKnown = false;
    for (Canvas* c : world.FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        std::size_t layer = SIZE_MAX;
        if (Camera* cam = c->drawingCamera()) {
            if (!camerasKnown) {
                cameras = world.FindObjectsOfType<Camera>();
                std::erase_if(cameras, [](const Camera* k) { return !k->enabled(); });
                std::stable_sort(cameras.begin(), cameras.end(),
                                 [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
                camerasKnown = true;
            }
            layer = static_cast<std::size_t>(std::find(cameras.begin(), cameras.end(), cam) - cameras.begin());
        }
        entries.push_back({c, layer});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.canvas->sortingOrder() < b.canvas->sortingOrder();
    });
    std::vector<Canvas*> out;
    out.reserve(entries.size());
    for (const Entry& e : entries) out.push_back(e.canvas);
    return out;
}

}  // namespace vantor
