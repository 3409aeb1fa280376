#include "platform/ui/Canvas.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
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

float Canvas::scaleFactor() const {
    // Every rect asks, many times a frame; the inputs change with the window only.
    const ScaleInputs inputs{screen_, referenceResolution_, matchMode_, match_};
    if (!(inputs == scaleInputs_)) {
        scaleInputs_ = inputs;
        scale_ = ComputeScale(screen_, referenceResolution_, matchMode_, match_);
    }
    return scale_;
}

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

int Depth(const Transform* t) {
    int depth = 0;
    for (; t; t = t->parent()) ++depth;
    return depth;
}

// The live components of type T on this canvas, shallowest first. The world keeps them per
// type, so a layout pass costs what the groups and fitters cost, not a walk of every object.
template <class T>
std::vector<T*> OnCanvasByDepth(World& world, const Canvas* canvas) {
    std::vector<std::pair<int, T*>> found;
    for (T* c : world.FindObjectsOfType<T>())
        if (c->isActiveAndEnabled())
            if (const RectTransform* rt = c->template GetComponent<RectTransform>(); rt && rt->rootCanvas() == canvas)
                found.emplace_back(Depth(c->transform()), c);
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> out;
    out.reserve(found.size());
    for (const auto& [depth, c] : found) out.push_back(c);
    return out;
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
    World& world = gameObject()->world();
    const std::vector<ContentSizeFitter*> fitters = OnCanvasByDepth<ContentSizeFitter>(world, this);
    const std::vector<LayoutGroup*> groups = OnCanvasByDepth<LayoutGroup>(world, this);
    // Every width before any height: a wrapped text or a flexible grid needs its width to
    // know its height. Fitters go children first, so they measure their children's fitted
    // sizes; groups parents first, so they fill the rect their own parent gave them.
    for (int axis = 0; axis < 2; ++axis) {
        for (auto it = fitters.rbegin(); it != fitters.rend(); ++it) (*it)->ApplyFit(axis);
        for (LayoutGroup* group : groups) group->ApplyLayout(axis);
    }
    std::vector<Rect> rects;
    RectsTopDown(rects);
    const auto& entries = tree_.rects;
    for (std::size_t i = 1; i < entries.size(); ++i)
        if (RectTransform* rt = entries[i].rect; rt->gameObject()->activeInHierarchy())
            rt->SyncTransform(rects[static_cast<std::size_t>(entries[i].parent)]);
}

void Canvas::RefreshTree() const {
    const std::uint64_t version = gameObject()->world().structureVersion();
    if (version == treeVersion_) return;
    treeVersion_ = version;
    tree_.Build(gameObject());
}

const CanvasTree& Canvas::tree() const {
    RefreshTree();
    return tree_;
}

void Canvas::RectsTopDown(std::vector<Rect>& out) const {
    RefreshTree();
    const auto& entries = tree_.rects;
    out.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CanvasTree::RectEntry& n = entries[i];
        out[i] = n.parent < 0 ? n.rect->rect() : n.rect->RectIn(out[static_cast<std::size_t>(n.parent)]);
    }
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
                cameras = Camera::allCameras(world);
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
