/*
 * Finds the graphic under the pointer and turns the frame's input into hover, press, drag, click
 * and scroll calls on its objects. Process lays out, hit-tests once and passes that hit to the
 * later steps; VisitHits is the shared search behind Raycast and RaycastAll. The steps share
 * data_, which the handlers receive by reference, so fields are set before the calls that read
 * them and cleared after. Targets that must outlast a handler or a frame are kept as handles and
 * looked up again before use.
 */
#include "platform/ui/EventSystem.h"

#include <functional>

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/Graphic.h"

namespace vantor {

namespace {
constexpr float kDoubleClickSeconds = 0.3f;
}

EventSystem* EventSystem::Ensure(Engine& engine) {
    if (auto* existing = engine.world().FindObjectOfType<EventSystem>(true)) return existing;
    GameObject* go = engine.world().CreateGameObject("EventSystem");
    engine.world().DontDestroyOnLoad(go);
    return go->AddComponent<EventSystem>();
}

EventSystem* EventSystem::current() {
    Engine* e = Engine::currentOrNull();
    return e ? e->world().FindObjectOfType<EventSystem>() : nullptr;
}

void EventSystem::Awake() {
    // The hook captures a handle instead of this, and answers false when the handle no longer
    // yields an event system.
    Handle<EventSystem> self(this);
    engine().input().SetPointerOverUIHook([self](Vector2 p) {
        EventSystem* es = self.get();
        return es && es->isActiveAndEnabled() && es->IsPointerOverAt(p);
    });
    hookInstalled_ = true;
}

void EventSystem::OnDestroy() {
    // Only an instance whose Awake installed the hook removes it.
    if (hookInstalled_) engine().input().SetPointerOverUIHook(nullptr);
    hookInstalled_ = false;
}

void EventSystem::VisitHits(Vector2 p, const std::function<bool(Graphic*)>& visit) const {
    // Topmost first: canvases from the last drawn, graphics from the last drawn within each.
    // Clipped-away parts, parts outside a stencil mask and groups that let rays through
    // take no hits.
    std::vector<Canvas*> canvases = Canvas::RootCanvasesInDrawOrder(gameObject()->world());
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        // Each canvas refills the shared walk_, so `visit` must not start another hit test: that
        // would replace the items this loop is reading.
        walk_.Build(**it);
        for (auto item = walk_.items.rbegin(); item != walk_.items.rend(); ++item) {
            // MaskEnd repeats the graphic of MaskBegin and would report it twice. Read backwards,
            // MaskBegin comes after the mask's contents, so the mask's own graphic is hit beneath
            // them.
            if (item->kind == CanvasItem::Kind::MaskEnd || !item->blocksRaycasts) continue;
            Graphic* g = item->graphic;
            if (g->raycastTarget() && g->Raycast(p) && walk_.Reaches(*item, p) && !visit(g)) return;
        }
    }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
    std::vector<RaycastResult> hits;
    VisitHits(p, [&](Graphic* g) {
        hits.push_back({g->gameObject(), g});
        return true;
    });
    return hits;
}

RaycastResult EventSystem::Raycast(Vector2 p) const {
    RaycastResult top{};
    VisitHits(p, [&](Graphic* g) {
        // Returning false ends the search at the topmost hit; with no hit the result keeps its
        // empty initial value.
        top = {g->gameObject(), g};
        return false;
    });
    return top;
}

bool EventSystem::IsPointerOverAt(Vector2 p) {
    // Only a hit is remembered. A miss at dispatch, another point or another frame goes through
    // layout and a new hit test.
    if (dispatchFrame_ == engine().time().frameCount() && overAtDispatch_ && p == dispatchPosition_) return true;
    Canvas::ForceUpdateCanvases(gameObject()->world(), engine().screen());
    return static_cast<bool>(Raycast(p));
}

bool EventSystem::IsPointerOverGameObject() { return IsPointerOverAt(engine().input().mousePosition()); }

void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selected_.get() == go) return;
    GameObject* old = selected_.get();
    // Stored before either handler runs, so both see the new selection, and a handler that selects
    // the same object again returns at once instead of looping.
    selected_ = go;
    if (old) ExecuteEvents::Execute<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
    if (go) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
}

void EventSystem::Update() { Process(); }

void EventSystem::Process() {
    PointerInput& in = engine().input();
    // Layout comes first because the hit test reads the rects it sets.
    Canvas::ForceUpdateCanvases(gameObject()->world(), engine().screen());
    data_.position = in.mousePosition();
    data_.delta = in.pointerDelta();
    data_.pointerCurrentRaycast = Raycast(data_.position);
    GameObject* hit = data_.pointerCurrentRaycast.gameObject.get();
    // Recorded before any handler is called, so one that asks whether the pointer is over the
    // interface already gets this frame's answer.
    dispatchFrame_ = engine().time().frameCount();
    dispatchPosition_ = data_.position;
    overAtDispatch_ = hit != nullptr;

    UpdateHover(hit);
    // A release that ends last frame's press comes before a new press in the same frame.
    if (pressActive_ && in.GetMouseButtonUp()) {
        // The last movement goes out before the release, so a flick whose final move and up share
        // a frame can still begin its drag.
        Drag();
        Release(hit);
    }
    if (in.GetMouseButtonDown()) Press(hit);
    if (pressActive_) {
        Drag();
        // Handles a press and release within one frame. After an up followed by a new down the
        // button is still held, so the new press stays active.
        if (in.GetMouseButtonUp() && !in.GetMouseButton()) Release(hit);
    }
    data_.scrollDelta = in.mouseScrollDelta();
    if (data_.scrollDelta != Vector2(0, 0))
        ExecuteEvents::ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(data_); });
}

// Compares the old and new chains from the hit object up to its root. Moving from a button to the
// panel around it sends exit to the button alone; the panel is in both chains and hears nothing.
void EventSystem::UpdateHover(GameObject* hit) {
    std::vector<Handle<GameObject>> chain;
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) chain.emplace_back(t->gameObject());
    auto contains = [](const std::vector<Handle<GameObject>>& list, const Handle<GameObject>& h) {
        return std::find(list.begin(), list.end(), h) != list.end();
    };
    // The new chain is in place before the handlers run, and the old one lives on here for the
    // comparison.
    const std::vector<Handle<GameObject>> previous = std::move(hovered_);
    hovered_ = chain;
    data_.pointerEnter = hit;
    for (const auto& h : previous)
        if (!contains(chain, h))
            if (GameObject* go = h.get())
                ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& e) { e.OnPointerExit(data_); });
    for (const auto& h : chain)
        if (!contains(previous, h))
            if (GameObject* go = h.get())
                ExecuteEvents::Execute<IPointerEnterHandler>(go,
                                                             [&](IPointerEnterHandler& e) { e.OnPointerEnter(data_); });
}

void EventSystem::Press(GameObject* hit) {
    pressActive_ = true;
    data_.pressPosition = data_.position;
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    data_.eligibleForClick = true;
    data_.dragging = false;
    // Reset before the handlers below, so a change they make to it lasts for this press.
    data_.useDragThreshold = true;
    data_.rawPointerPress = hit;

    // Pressing anywhere else ends an edit: the selection follows the press.
    SetSelectedGameObject(ExecuteEvents::GetEventHandler<ISelectHandler>(hit));

    // Looked up before the down handlers run, so what they change in the hierarchy does not alter
    // which object the click is owed to.
    clickTarget_ = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // Without a down handler the click target stands in as the pressed object, so Drag can tell
    // whether the press and the drag belong to different objects.
    data_.pointerPress = pressed ? pressed : clickTarget_.get();
    data_.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
    if (GameObject* d = data_.pointerDrag.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data_); });
}

void EventSystem::Drag() {
    GameObject* target = data_.pointerDrag.get();
    if (!target) return;
    bool began = false;
    if (!data_.dragging) {
        const float moved = glm::length(data_.position - data_.pressPosition);
        // With the threshold at 10, a move of (6, 7) is about 9.2 and waits, while (6, 8) is
        // exactly 10 and begins the drag.
        if (data_.useDragThreshold && moved < dragThreshold_) return;
        ExecuteEvents::Execute<IBeginDragHandler>(target, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        data_.dragging = true;
        began = true;
        // Dragging a list full of buttons must not click the button it started on.
        if (data_.pointerPress.get() != target) {
            // The press gets its up here, early. Clearing it afterwards keeps Release from sending
            // a second up or a click.
            if (GameObject* p = data_.pointerPress.get())
                ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            data_.eligibleForClick = false;
            data_.pointerPress = nullptr;
            data_.rawPointerPress = nullptr;
            clickTarget_ = nullptr;
        }
    }
    // Looked up again because the begin handler may have changed or removed the target. A drag
    // that just began gets its first OnDrag even when the pointer did not move this frame.
    if (GameObject* t = data_.pointerDrag.get(); t && (began || data_.delta != Vector2(0, 0)))
        ExecuteEvents::Execute<IDragHandler>(t, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Release(GameObject* hit) {
    if (GameObject* p = data_.pointerPress.get())
        ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(p, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    // Looked up from the object under the release and compared with the press's target, so letting
    // go elsewhere sends up without a click.
    GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
    if (data_.eligibleForClick && clickTarget && clickTarget == clickTarget_.get()) {
        const float now = engine().time().unscaledTime();
        // Clicks at 1.0, 1.2 and 1.4 seconds count 1, 2 and 3; the next at 2.0 counts 1.
        data_.clickCount = (data_.clickCount > 0 && now - data_.clickTime < kDoubleClickSeconds) ? data_.clickCount + 1 : 1;
        data_.clickTime = now;
        ExecuteEvents::Execute<IPointerClickHandler>(clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    }
    if (data_.dragging)
        if (GameObject* d = data_.pointerDrag.get())
            ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    // Cleared only after the end handlers, which can still read the drag's state. The click count
    // and time stay, since the next click is measured against them.
    data_.dragging = false;
    data_.eligibleForClick = false;
    data_.pointerPress = nullptr;
    data_.rawPointerPress = nullptr;
    data_.pointerDrag = nullptr;
    clickTarget_ = nullptr;
    pressActive_ = false;
}

}  // namespace vantor
