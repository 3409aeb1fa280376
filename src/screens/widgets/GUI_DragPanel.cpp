/*
 * Turns pointer movement into a gliding scroll. OnBeginDrag sets the reference point, OnDrag
 * measures each move from the last one as a speed, and Update fades that speed and eases the
 * content's step towards it.
 */
#include "screens/widgets/GUI_DragPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

void GUI_DragPanel::OnBeginDrag(PointerEventData& eventData) { mousePosition = eventData.position; }

void GUI_DragPanel::OnDrag(PointerEventData& eventData) {
    zMoveSpeed = mousePosition.y - eventData.position.y;
    mousePosition = eventData.position;
    onDraging.Raise();
}

void GUI_DragPanel::Update() {
    Transform* content = moveContent.get();
    if (!content) return;
    const float dt = engine().time().deltaTime();
    const Vector3 p = content->localPosition();
    if (p.y >= minZ && p.y <= maxZ) {
        zMoveSpeed += (0 - zMoveSpeed) * dt * kSpeedDecay;
        // The negative gain turns the direction round. After a 5-unit upward move the speed is -5;
        // at dt 0.02 it fades to -4.6, the target step is 9.2, and changeV goes from 0 to 1.84.
        changeV += (zMoveSpeed * kGlideGain * dt - changeV) * dt * kGlideFollow;
        const float y = p.y + changeV;
        // A step that would leave the range is not taken; the content waits at the edge.
        if (y >= minZ && y <= maxZ) content->localPosition({p.x, y, p.z});
    } else {
        // Content found outside the range is put on the nearer limit, with x and z set to 0.
        content->localPosition({0, p.y > maxZ ? maxZ : minZ, 0});
        zMoveSpeed = 0;
    }
}

void GUI_DragPanel::CenterOn(const GameObject* obj) {
    if (!obj || !moveContent) return;
    // A child at y -300 puts the content at 300; if that is outside the range, the next Update
    // pulls it back to the limit.
    moveContent->localPosition({0, -obj->transform()->localPosition().y, 0});
}

}  // namespace vantor
