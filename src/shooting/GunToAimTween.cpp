#include "shooting/GunToAimTween.h"

#include <algorithm>
#include <spdlog/spdlog.h>

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Transform.h"

namespace vantor {

namespace {

// The lens stops this far short of the aim spot along the view, so it never reaches the
// camera's near plane.
constexpr float kShortOfSpot = 0.11f;
// Where a computer's shot holds the rifle: low and to the right of the view.
constexpr Vector2 kAiSpot{0.8f, 0.25f};
constexpr Vector2 kPlayerSpot{0.5f, 0.5f};

}  // namespace

void GunToAimTween::Play(float setPlayTime, Camera* setCamera, Transform* setPoint, bool isAi) {
    isPlaying = true;
    time = engine().time().time();
    startedAt_ = engine().time().timeAsDouble();
    playTime = setPlayTime;
    mainCamera = setCamera;
    point = setPoint;

    targetAngle = {0, 0, 0};
    Transform* self = transform();
    const Vector3 current = self->localPosition();
    // Measured in the rest place with the aim angles, so a raise restarted half-way (the
    // offset is added to the rest position) still ends on the spot.
    self->localPosition(m_startPosition);
    self->localEulerAngles(targetAngle);
    if (setCamera && setPoint) {
        Transform* view = setCamera->transform();
        const float d = glm::distance(setPoint->position(), view->position());
        const Vector2 spot = isAi ? kAiSpot : kPlayerSpot;
        const Vector3 w = setCamera->ViewportToWorldPoint({spot.x, spot.y, d});
        Transform* parent = self->parent();
        auto toParent = [parent](Vector3 p) { return parent ? parent->InverseTransformPoint(p) : p; };
        targetPosition = toParent(w - kShortOfSpot * view->forward()) - toParent(setPoint->position());
    } else {
        spdlog::warn("gun aim '{}': no camera or no lens to aim with; the rifle only turns", name());
        targetPosition = {0, 0, 0};
    }
    self->localPosition(current);
    self->localEulerAngles(m_startAngle);

    // No time to raise it in: it is simply up.
    if (!(playTime > 0)) Pose(1);
}

void GunToAimTween::Update() {
    if (!isPlaying) return;
    const double elapsed = engine().time().timeAsDouble() - startedAt_;
    Pose(elapsed >= playTime ? 1.0f : std::clamp(static_cast<float>(elapsed / playTime), 0.0f, 1.0f));
}

void GunToAimTween::Pose(float f) {
    Transform* self = transform();
    if (f >= 1) {
        self->localEulerAngles(targetAngle);
        self->localPosition(m_startPosition + targetPosition);
        isPlaying = false;
        return;
    }
    self->localEulerAngles(m_startAngle + (targetAngle - m_startAngle) * f);
    self->localPosition(m_startPosition + f * targetPosition);
}

void GunToAimTween::ResetPoses() {
    transform()->localPosition(m_startPosition);
    transform()->localEulerAngles(m_startAngle);
    isPlaying = false;
}

}  // namespace vantor
