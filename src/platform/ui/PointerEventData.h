#pragma once
// What the event system tells handlers about the pointer. One instance lives in the event
// system; handlers get it by reference during a call and must not keep it.
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace vantor {

struct RaycastResult {
    Handle<GameObject> gameObject;  // the object of the graphic hit
    Handle<Graphic> graphic;
    explicit operator bool() const { return static_cast<bool>(gameObject); }
};

struct PointerEventData {
    Vector2 position{0, 0};       // window pixels, origin bottom-left
    Vector2 delta{0, 0};          // since the previous frame
    Vector2 pressPosition{0, 0};  // where the current press began
    Vector2 scrollDelta{0, 0};    // wheel notches this frame: x right, y up (away from the user)
    RaycastResult pointerCurrentRaycast;  // under the pointer now
    RaycastResult pointerPressRaycast;    // under the pointer when the press began
    Handle<GameObject> pointerEnter;      // deepest object hovered
    Handle<GameObject> pointerPress;      // got the down (or will get the click)
    Handle<GameObject> rawPointerPress;   // hit by the press, handler or not
    Handle<GameObject> pointerDrag;       // gets the drag events
    bool dragging = false;
    bool eligibleForClick = false;  // cleared when a drag takes the press over
    bool useDragThreshold = true;   // a handler may clear it on down to drag at once
    int clickCount = 0;             // consecutive clicks on the same object
    float clickTime = 0;            // unscaled time of the last click
};

}  // namespace vantor
