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
// non-uniform scale (put the meshes on child objects).
//
// States: a small state machine over the bool parameters poses the animator's own object
// (a reward button that pulses while "play" is set). The first state added is the entry
// state; each LateUpdate, before the rig's pass, the first transition out of the current
// state whose parameter holds its value is taken, then the state's motion writes the pose
// for the time spent in it. A state without a motion puts the object back at its rest pose
// (its local position, rotation and scale when the first state was added).
// Thread: main thread only.
#include <functional>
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

    struct Pose {
        Vector3 localPosition{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        Vector3 localScale{1, 1, 1};
    };
    // Writes the object's pose `seconds` after the state was entered, from its rest pose.
    using Motion = std::function<void(Transform& target, const Pose& rest, float seconds)>;
    // A second state of the same name replaces the first one's motion.
    void AddState(std::string name, Motion motion = {});
    // From `from` (empty: from any other state) to `to` when `parameter` reads `value`.
    // Transitions naming a state nobody added are never taken.
    void AddTransition(std::string from, std::string to, std::string parameter, bool value);
    // The current state's name; empty without states.
    const std::string& currentState() const { return current_; }
    float stateTime() const { return stateTime_; }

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
    void StepStates();

    struct Transition {
        std::string from, to, parameter;
        bool value;
    };

    AnimatorRig rig_;
    std::vector<RestBone> rest_;
    GoalState goals_[2];
    LookAtState lookAt_;
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, Motion, std::less<>> states_;
    std::vector<Transition> transitions_;
    std::string current_;
    float stateTime_ = 0;
    bool entered_ = false;  // the current state's first pose is still to be written
    Pose restPose_;
};

}  // namespace vantor
