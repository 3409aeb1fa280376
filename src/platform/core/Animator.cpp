#include "platform/core/Animator.h"

#include <algorithm>
#include <cmath>
#include <spdlog/spdlog.h>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace vantor {

namespace {

// Below this a length counts as zero (world units; a millimetre's hundredth).
constexpr float kTiny = 1e-5f;

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// v without its component along the unit vector `axis`.
Vector3 Perpendicular(Vector3 v, Vector3 axis) { return v - axis * glm::dot(v, axis); }

// Some unit vector square to the unit vector `v`.
Vector3 AnyPerpendicular(Vector3 v) {
    const Vector3 other = std::abs(v.y) < 0.9f ? axes::up : axes::right;
    return glm::normalize(glm::cross(v, other));
}

// The shortest rotation that turns `from` into `to`. Opposite vectors turn half a turn about
// `halfTurnAxis` (made square to `from`); a zero vector gives no rotation.
Quaternion FromTo(Vector3 from, Vector3 to, Vector3 halfTurnAxis) {
    const float lf = glm::length(from), lt = glm::length(to);
    if (lf < kTiny || lt < kTiny) return Quaternion(1, 0, 0, 0);
    from /= lf;
    to /= lt;
    const float d = glm::dot(from, to);
    if (d > 1 - 1e-7f) return Quaternion(1, 0, 0, 0);
    if (d < -1 + 1e-6f) {
        Vector3 axis = Perpendicular(halfTurnAxis, from);
        axis = glm::length(axis) < kTiny ? AnyPerpendicular(from) : glm::normalize(axis);
        return Quaternion(0, axis.x, axis.y, axis.z);
    }
    const Vector3 c = glm::cross(from, to);
    return glm::normalize(Quaternion(1 + d, c.x, c.y, c.z));
}

// The first of `candidates` that is not (nearly) zero once made square to `axis`, as a unit
// vector; any square vector when none is.
template <class... V>
Vector3 FirstSquareTo(Vector3 axis, V... candidates) {
    for (Vector3 c : {candidates...}) {
        const Vector3 p = Perpendicular(c, axis);
        if (glm::length(p) > kTiny) return glm::normalize(p);
    }
    return AnyPerpendicular(axis);
}

float Clamp01(float w) { return std::clamp(w, 0.0f, 1.0f); }

}  // namespace

void Animator::rig(AnimatorRig value) {
    RestorePose();
    rig_ = std::move(value);
    auto check = [](AnimatorLimb& limb, const char* which) {
        if (!limb.upper && !limb.lower && !limb.end) return;
        const bool chained = limb.upper && limb.lower && limb.end && limb.lower.get() != limb.upper.get() &&
                             limb.end.get() != limb.lower.get() && limb.lower->IsChildOf(limb.upper.get()) &&
                             limb.end->IsChildOf(limb.lower.get());
        if (!chained) {
            spdlog::warn("Animator: the {} chain needs three bones, each under the one before; left out", which);
            limb.upper = limb.lower = limb.end = nullptr;
        }
    };
    check(rig_.leftHand, "left hand");
    check(rig_.rightHand, "right hand");
    if (glm::length(rig_.lookAtAxis) < kTiny || !Finite(rig_.lookAtAxis)) rig_.lookAtAxis = axes::forward;
    rig_.lookAtAxis = glm::normalize(rig_.lookAtAxis);

    rest_.clear();
    auto keep = [this](const Handle<Transform>& bone) {
        if (!bone) return;
        for (const RestBone& r : rest_)
            if (r.bone.get() == bone.get()) return;
        rest_.push_back({bone, bone->localRotation()});
    };
    keep(rig_.lookAtBone);
    for (const AnimatorLimb* limb : {&rig_.leftHand, &rig_.rightHand}) {
        keep(limb->upper);
        keep(limb->lower);
        keep(limb->end);
    }
    ResetGoals();
}

bool Animator::HasLimb(AvatarIKGoal goal) const {
    const AnimatorLimb& limb = Limb(goal);
    return limb.upper && limb.lower && limb.end;
}

void Animator::SetLookAtWeight(float weight) {
    if (std::isfinite(weight)) lookAt_.weight = Clamp01(weight);
}

void Animator::SetLookAtPosition(Vector3 p) {
    if (Finite(p)) lookAt_.position = p;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    if (std::isfinite(weight)) Goal(goal).positionWeight = Clamp01(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    if (std::isfinite(weight)) Goal(goal).rotationWeight = Clamp01(weight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, Vector3 p) {
    if (Finite(p)) Goal(goal).position = p;
}

void Animator::SetIKRotation(AvatarIKGoal goal, Quaternion q) {
    const float len = glm::length(q);
    if (std::isfinite(len) && len > kTiny) Goal(goal).rotation = q / len;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto it = bools_.find(name); it != bools_.end())
        it->second = value;
    else
        bools_.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::AddState(std::string name, Motion motion) {
    if (states_.empty()) {
        const Transform* t = transform();
        restPose_ = {t->localPosition(), t->localRotation(), t->localScale()};
        current_ = name;
        stateTime_ = 0;
        entered_ = true;
    }
    states_[std::move(name)] = std::move(motion);
}

void Animator::AddTransition(std::string from, std::string to, std::string parameter, bool value) {
    transitions_.push_back({std::move(from), std::move(to), std::move(parameter), value});
}

void Animator::StepStates() {
    if (states_.empty()) return;
    for (const Transition& t : transitions_) {
        if (!t.from.empty() && t.from != current_) continue;
        if (t.to == current_ || !states_.contains(t.to) || GetBool(t.parameter) != t.value) continue;
        current_ = t.to;
        stateTime_ = 0;
        entered_ = true;
        break;
    }
    if (entered_)
        entered_ = false;
    else
        stateTime_ += engine().time().deltaTime();
    Transform& target = *transform();
    if (const Motion& motion = states_.find(current_)->second) {
        motion(target, restPose_, stateTime_);
    } else if (stateTime_ == 0) {
        target.localPosition(restPose_.localPosition);
        target.localRotation(restPose_.localRotation);
        target.localScale(restPose_.localScale);
    }
}

void Animator::LateUpdate() {
    StepStates();
    RestorePose();
    ResetGoals();
    CallListeners();
    // A listener may have switched us off; then the rest pose stands.
    if (!isActiveAndEnabled()) return;
    SolveLookAt();
    SolveLimb(rig_.leftHand, Goal(AvatarIKGoal::LeftHand));
    SolveLimb(rig_.rightHand, Goal(AvatarIKGoal::RightHand));
}

void Animator::RestorePose() {
    for (const RestBone& r : rest_)
        if (r.bone) r.bone->localRotation(r.localRotation);
}

void Animator::ResetGoals() {
    for (AvatarIKGoal g : {AvatarIKGoal::LeftHand, AvatarIKGoal::RightHand}) {
        GoalState& goal = Goal(g);
        goal = GoalState{};
        if (const AnimatorLimb& limb = Limb(g); limb.end) {
            goal.position = limb.end->position();
            goal.rotation = limb.end->rotation();
        }
    }
    lookAt_ = LookAtState{};
    if (Transform* bone = rig_.lookAtBone.get()) lookAt_.position = bone->position() + bone->rotation() * rig_.lookAtAxis;
}

void Animator::CallListeners() {
    // Collected first: a listener may add components while we walk the list.
    std::vector<Handle<Component>> listeners;
    for (const auto& c : gameObject()->components())
        if (c.get() != this && dynamic_cast<AnimatorIKListener*>(c.get())) listeners.emplace_back(c.get());
    for (const Handle<Component>& h : listeners) {
        Component* c = h.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        dynamic_cast<AnimatorIKListener*>(c)->OnAnimatorIK(0);
    }
}

void Animator::SolveLookAt() {
    Transform* bone = rig_.lookAtBone.get();
    if (!bone || lookAt_.weight <= 0) return;
    const Vector3 toTarget = lookAt_.position - bone->position();
    if (glm::length(toTarget) < kTiny) return;
    const Quaternion turn = FromTo(bone->rotation() * rig_.lookAtAxis, toTarget, bone->up());
    const Quaternion blended = glm::slerp(Quaternion(1, 0, 0, 0), turn, lookAt_.weight);
    bone->rotation(glm::normalize(blended * bone->rotation()));
}

void Animator::SolveLimb(const AnimatorLimb& limb, const GoalState& goal) {
    Transform* upper = limb.upper.get();
    Transform* lower = limb.lower.get();
    Transform* end = limb.end.get();
    if (!upper || !lower || !end) return;

    if (goal.positionWeight > 0) {
        const Vector3 a = upper->position(), b = lower->position(), c = end->position();
        const Vector3 target = glm::mix(c, goal.position, goal.positionWeight);
        const float l1 = glm::length(b - a), l2 = glm::length(c - b);

        if (l1 < kTiny && l2 < kTiny) {
            // Nothing to swing: the hand sits on the shoulder.
        } else if (l1 < kTiny) {
            // The elbow is the shoulder: the forearm alone points at the goal.
            lower->rotation(glm::normalize(FromTo(c - b, target - b, axes::up) * lower->rotation()));
        } else if (l2 < kTiny) {
            // The hand is the elbow: the upper arm alone points at the goal.
            upper->rotation(glm::normalize(FromTo(b - a, target - a, axes::up) * upper->rotation()));
        } else {
            // The rest pose's chain: its line from shoulder to hand, and which way the elbow
            // stands off that line.
            const Vector3 u = (b - a) / l1;
            const Vector3 restLine = c - a;
            const Vector3 restDir = glm::length(restLine) > kTiny ? glm::normalize(restLine) : u;
            const Vector3 hintOffset = limb.hint ? limb.hint->position() - a : Vector3{0, 0, 0};
            const Vector3 restBend = FirstSquareTo(restDir, b - a, hintOffset);
            const Vector3 restNormal = glm::cross(restDir, restBend);

            const Vector3 toTarget = target - a;
            const float distance = glm::length(toTarget);
            const Vector3 dir = distance > kTiny ? toTarget / distance : restDir;
            // The hint leads; without one (or on the line), the elbow bends as it did at rest.
            const Vector3 bend = FirstSquareTo(dir, hintOffset, restBend, glm::cross(restNormal, dir));
            const Vector3 normal = glm::cross(dir, bend);

            // Out of reach: straight towards it; too near: folded as far as the bones allow.
            const float reach = std::clamp(distance, std::max(std::abs(l1 - l2), kTiny), l1 + l2);
            const float cosShoulder = std::clamp((l1 * l1 + reach * reach - l2 * l2) / (2 * l1 * reach), -1.0f, 1.0f);
            const float sinShoulder = std::sqrt(std::max(0.0f, 1 - cosShoulder * cosShoulder));
            const Vector3 elbow = a + dir * (l1 * cosShoulder) + bend * (l1 * sinShoulder);
            const Vector3 hand = a + dir * reach;

            // The upper arm carries the bend plane from its rest place to the new one, so
            // the arm does not roll about itself.
            const Vector3 uNew = (elbow - a) / l1;
            const Quaternion swing = LookRotation(uNew, normal) * glm::inverse(LookRotation(u, restNormal));
            upper->rotation(glm::normalize(swing * upper->rotation()));
            // The forearm then turns within that plane onto the hand's spot.
            const Vector3 b1 = lower->position();
            lower->rotation(glm::normalize(FromTo(end->position() - b1, hand - b1, normal) * lower->rotation()));
        }
    }

    if (goal.rotationWeight > 0) end->rotation(glm::normalize(glm::slerp(end->rotation(), goal.rotation, goal.rotationWeight)));
}

}  // namespace vantor
