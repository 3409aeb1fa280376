#pragma once
// Keeps the shooter's hands on the rifle: in the animator's inverse-kinematics pass it looks
// fully at the look-at point and pins each hand, position and rotation, on its target (the
// rifle's grips). A hand without a target stays where the rest pose puts it. The animator is
// the one on this object, found on the first frame. Thread: main thread only.
#include "platform/core/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Transform;

class TestIK final : public Component, public AnimatorIKListener {
public:
    Handle<Transform> leftHandTarget;
    Handle<Transform> rightHandTarget;

    Animator* animator() const { return animator_.get(); }

    void Start() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    Handle<Animator> animator_;
};

}  // namespace vantor
