/*
 * Drives both hands to their target transforms whenever the animator calls back for inverse
 * kinematics, through the animator handle that Start looked up.
 */
#include "shooting/TestIK.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

void TestIK::Start() { animator_ = GetComponent<Animator>(); }

void TestIK::OnAnimatorIK(int /*layerIndex*/) {
    Animator* anim = animator_.get();
    // Before Start has run, or without an Animator on this object, there is nothing to drive.
    if (!anim) return;
    anim->SetLookAtWeight(1);
    const struct {
        AvatarIKGoal goal;
        const Handle<Transform>& target;
    } hands[] = {{AvatarIKGoal::LeftHand, leftHandTarget}, {AvatarIKGoal::RightHand, rightHandTarget}};
    for (const auto& hand : hands) {
        anim->SetIKPositionWeight(hand.goal, 1);
        anim->SetIKRotationWeight(hand.goal, 1);
        if (Transform* target = hand.target.get()) {
            anim->SetIKPosition(hand.goal, target->position());
            anim->SetIKRotation(hand.goal, target->rotation());
        }
    }
}

}  // namespace vantor
