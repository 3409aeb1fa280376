#pragma once
// A vertical scroller with inertia: a drag gives the content a speed that keeps it gliding
// after the finger lifts and dies away; the content's local y stays within [minZ, maxZ].
// Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"

namespace vantor {

class GameObject;
class Transform;

class GUI_DragPanel : public Component, public IBeginDragHandler, public IDragHandler {
public:
    static constexpr float kSpeedDecay = 4;    // per second
    static constexpr float kGlideGain = -100;  // content units per pointer unit of speed
    static constexpr float kGlideFollow = 10;  // per second

    Event<> onDraging;  // each drag event
    Handle<Transform> moveContent;
    float maxZ = 0, minZ = 0;  // allowed range of the content's local y
    Vector2 mousePosition{0, 0};
    float zMoveSpeed = 0;
    float changeV = 0;

    void Update() override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    void SetMaxMin(float minValue, float maxValue) {
        minZ = minValue;
        maxZ = maxValue;
    }
    // Puts the content where `obj` (one of its children) sits at the panel's origin.
    void CenterOn(const GameObject* obj);
    bool isMove() const { return zMoveSpeed != 0; }
};

}  // namespace vantor
