#pragma once
// Poses a rig of bone transforms after the scripts' Update, with inverse kinematics: a
// look-at bone turned towards a point, and a two-bone chain per hand reaching for a goal.
//
// Each frame, in its LateUpdate, the animator
//   1. puts every bone of the rig back to its rest pose (the local rotations the bones had
//      when the rig was assigned), so weights blend from the same pose each frame and
//      nothing drifts;
//   2. starts every goal afresh: weights 0, each hand goal at its end bone's rest pose, the
//      look-at point straight ahead of the look-at bone;
//   3. calls OnAnimatorIK(0) on every active, enabled component of its own object that
//      implements AnimatorIKListener, in component order; they set weights and goals;
//   4. turns the look-at bone, then solves each hand chain.
// So goals and weights are meant to be set from OnAnimatorIK; values set at other times
// are replaced by step 2 of the next pass. A goal nobody sets leaves its bones at rest.
//
// A hand chain bends in the plane that holds its upper bone, the goal and the bend hint
// (the hint transform's position; without one, the way the elbow bends at rest). A goal out
// of reach stretches the chain straight towards it; bone lengths never change. Zero-length
// bones, a goal on the shoulder, a hint on the chain's line and non-finite goals are
// handled without producing NaN (a non-finite goal or weight is ignored).
//
// Bones only rotate: the animator never writes positions. Bones should carry no
// non-uniform scale (put the meshes on child objects). Thread: main thread only.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace vantor {

class Transform;

enum class AvatarIKGoal { LeftHand = 0, RightHand = 1 };

// Implemented by scripts that set the animator's goals each frame.
class AnimatorIKListener {
public:
    virtual ~AnimatorIKListener() = default;
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

// A two-bone chain: upper (shoulder joint), lower (elbow), end (wrist). lower must sit
// under upper and end under lower in the hierarchy, or the chain is left out (logged).
struct AnimatorLimb {
    Handle<Transform> upper;
    Handle<Transform> lower;
    Handle<Transform> end;
    Handle<Transform> hint;  // optional: the elbow bends towards it
};

struct AnimatorRig {
    Handle<Transform> lookAtBone;          // optional: the head (or whatever looks)
    Vector3 lookAtAxis = axes::forward;    // the look-at bone's own axis that looks
    AnimatorLimb leftHand;
    AnimatorLimb rightHand;
};

class Animator final : public Component {
public:
    // Assigns the bones and captures their rest pose: the rig should be in its rest pose
    // now. A previous rig is put back to its own rest pose first.
    void rig(AnimatorRig value);
    const AnimatorRig& rig() const { return rig_; }
    // False for a goal whose chain is missing or was refused.
    bool HasLimb(AvatarIKGoal goal) const;

    // Weights are clamped to 0..1.
    void SetLookAtWeight(float weight);
    void SetLookAtPosition(Vector3 worldPosition);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, Vector3 worldPosition);
    void SetIKRotation(AvatarIKGoal goal, Quaternion worldRotation);
    float GetLookAtWeight() const { return lookAt_.weight; }
    Vector3 GetLookAtPosition() const { return lookAt_.position; }
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    Vector3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    Quaternion GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }

    // Named parameters for whoever drives the animation; an unknown name reads false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    void LateUpdate() override;

private:
    struct GoalState {
        float positionWeight = 0;
        float rotationWeight = 0;
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
    };
    struct LookAtState {
        float weight = 0;
        Vector3 position{0, 0, 0};
    };
    struct RestBone {
        Handle<Transform> bone;
        Quaternion localRotation;
    };

    GoalState& Goal(AvatarIKGoal goal) { return goals_[goal == AvatarIKGoal::LeftHand ? 0 : 1]; }
    const GoalState& Goal(AvatarIKGoal goal) const { return goals_[goal == AvatarIKGoal::LeftHand ? 0 : 1]; }
    const AnimatorLimb& Limb(AvatarIKGoal goal) const { return goal == AvatarIKGoal::LeftHand ? rig_.leftHand : rig_.rightHand; }
    void RestorePose();
    void ResetGoals();
    void CallListeners();
    void SolveLookAt();
    void SolveLimb(const AnimatorLimb& limb, const GoalState& goal);

    AnimatorRig rig_;
    std::vector<RestBone> rest_;
    GoalState goals_[2];
    LookAtState lookAt_;
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace vantor
