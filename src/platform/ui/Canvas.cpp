#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/ContentSizeFitter.h"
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

// Children first: a fitter measures its children with their own fitted sizes.
void FitContent(GameObject* go, int axis) {
    if (!go->activeInHierarchy()) return;
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) FitContent(t->GetChild(i)->gameObject(), axis);
    for (const auto& c : go->components())
        if (auto* fitter = dynamic_cast<ContentSizeFitter*>(c.get()); fitter && !c->IsDestroyed() && c->isActiveAndEnabled())
            fitter->ApplyFit(axis);
}

// Parents first: a group places its children inside the rect its own parent gave it. The
// last pass also writes every rect back to its Transform.
void LayOut(GameObject* go, int axis, bool sync) {
    if (!go->activeInHierarchy()) return;
    if (sync)
        if (auto* rt = go->GetComponent<RectTransform>()) rt->SyncTransform();
    for (const auto& c : go->components())
        if (auto* group = dynamic_cast<LayoutGroup*>(c.get()); group && !c->IsDestroyed() && c->isActiveAndEnabled())
            group->ApplyLayout(axis);
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) LayOut(t->GetChild(i)->gameObject(), axis, sync);
}

void Collect(GameObject* go, std::vector<Graphic*>& out) {
    if (!go->activeInHierarchy()) return;
    for (Graphic* g : go->GetComponents<Graphic>())
        if (g->isActiveAndEnabled()) out.push_back(g);
    Transform* t = go->transform();
    for (std::size_t i = 0; i < t->childCount(); ++i) Collect(t->GetChild(i)->gameObject(), out);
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
    // Every width before any height: a wrapped text or a flexible grid needs its width to
    // know its height.
    for (int axis = 0; axis < 2; ++axis) {
        FitContent(gameObject(), axis);
        LayOut(gameObject(), axis, axis == 1);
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

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder(World& world) {
    std::vector<Canvas*> out;
    for (Canvas* c : world.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return out;
}

void Canvas::CollectGraphics(std::vector<Graphic*>& out) const { Collect(gameObject(), out); }

}  // namespace vantor
