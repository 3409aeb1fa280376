#pragma once
#include <functional>
// Routes the pointer to the user interface: one per engine, made by the first Canvas (on an
// object kept across scene loads) or by Ensure().
//
// Hit test: root canvases from the last drawn down, and in each the graphics from the last
// drawn back; the first active, enabled raycastTarget graphic whose rect holds the point
// wins, unless a rect mask clips it away there, it lies outside a stencil mask's graphic, or
// a canvas group above it does not block raycasts. A non-interactable button still wins (it
// swallows the tap; it just does not click).
//
// Frame order. Engine::Tick folds the queued pointer events in before any Update. The
// event system's Update (components update in creation order, so usually before scene
// scripts made after the first canvas) then, at the pointer's position:
//   1. lays the canvases out,
//   2. sends exit / enter for the hovered chain (deepest first),
//   3. ends a press released this frame, then begins a new one (down, selection, and
//      initialize-potential-drag to the object that would get its drag),
//   4. starts a drag once the pointer moved dragThreshold pixels from the press
//      (a drag owned by another object than the press cancels the click), sends drag,
//   5. sends up, then click (same object as the down), then end drag, for a press and
//      release inside the frame,
//   6. sends the frame's wheel turn to the nearest scroll handler at the pointer.
// PointerInput::IsPointerOverUI() asks the hook installed here, which hit-tests the current
// position on the spot, so a script asking before this Update in the same frame already
// gets this frame's answer; after the Update it also stays true for the rest of the frame
// when the pointer was over the UI at dispatch (a button that hid itself on click must not
// let the same tap fire a shot).
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/CanvasWalk.h"
#include "platform/ui/PointerEventData.h"

namespace vantor {

class Engine;

class EventSystem final : public Component {
public:
    // The engine's event system, made on first use.
    static EventSystem* Ensure(Engine& engine);
    // The current engine's, or null.
    static EventSystem* current();

    float dragThreshold() const { return dragThreshold_; }
    void dragThreshold(float pixels) { dragThreshold_ = pixels; }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go);

    // Is the pointer (or a given window point) over any raycast-target graphic?
    bool IsPointerOverGameObject();
    bool IsPointerOverAt(Vector2 windowPoint);
    // Topmost hit, and every hit from the top down (layout as of the last pass).
    RaycastResult Raycast(Vector2 windowPoint) const;
    std::vector<RaycastResult> RaycastAll(Vector2 windowPoint) const;

    const PointerEventData& pointer() const { return data_; }

    // One dispatch at the current pointer state; Update calls it.
    void Process();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    // Calls `visit` for each raycast target under the point, topmost first, until it returns false.
    void VisitHits(Vector2 windowPoint, const std::function<bool(Graphic*)>& visit) const;
    void UpdateHover(GameObject* hit);
    void Press(GameObject* hit);
    void Release(GameObject* hit);
    void Drag();

    PointerEventData data_;
    Handle<GameObject> selected_;
    Handle<GameObject> clickTarget_;  // the click handler under the press
    std::vector<Handle<GameObject>> hovered_;  // deepest first
    float dragThreshold_ = 10;
    bool pressActive_ = false;
    bool hookInstalled_ = false;
    std::int64_t dispatchFrame_ = -1;
    bool overAtDispatch_ = false;
    Vector2 dispatchPosition_{0, 0};
    mutable CanvasWalk walk_;  // reused by every hit test, so its lists keep their room
};

}  // namespace vantor
