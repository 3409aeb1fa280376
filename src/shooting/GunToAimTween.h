#pragma once
// Lifts the rifle from its rest pose at the hip to the eye: over playTime seconds of the game
// clock it turns to zero and moves so that `point` (the scope lens) ends 0.11 units short of
// the aim spot in front of `mainCamera`: the view's centre for the player, low right (0.8,
// 0.25) for a computer's shot. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Camera;
class Transform;

class GunToAimTween : public Component {
public:
    Handle<Camera> mainCamera;
    Handle<Transform> point;
    Vector3 m_startPosition{0, 0, 0};  // rest pose, local
    Vector3 m_startAngle{0, 0, 0};
    Vector3 targetPosition{0, 0, 0};   // rest -> aim offset, parent space
    Vector3 targetAngle{0, 0, 0};
    float time = 0;
    bool isPlaying = false;
    float playTime = 0.8f;

    void Update() override;
    // Starts the raise towards `setCamera`; a playTime of zero or less puts the rifle up at
    // once. Without a camera or a lens the rifle only turns to the aim angles.
    void Play(float setPlayTime, Camera* setCamera, Transform* setPoint, bool isAi);
    // Back to the rest pose, raise stopped.
    void ResetPoses();

private:
    // The pose a share f of the way up; f = 1 is the aim pose exactly and ends the raise.
    void Pose(float f);
    double startedAt_ = 0;  // `time` at full precision, so the end lands on its frame
};

}  // namespace vantor
