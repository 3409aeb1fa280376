/*
 * Stores each pose relative to its parent and derives world values on demand. Setters of world
 * values convert through the parent and end in the local setters, which mark the subtree so that
 * cached matrices are rebuilt at the next read. World rotation and scale are composed up the
 * parent chain, not taken from the matrix. SetParent and sibling moves update the links first and
 * then notify the world.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <spdlog/spdlog.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

void Transform::MarkDirty() {
    // Reading a child's matrix cleans its ancestors first, so below a dirty transform the cached
    // matrices are dirty too. hasChanged_ is tested as well because a watcher may have cleared it
    // while the matrix was still dirty.
    if (dirty_ && hasChanged_) return;  // the subtree is already marked
    dirty_ = true;
    hasChanged_ = true;
    for (Transform* c : children_) c->MarkDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        // Scale applies first, then rotation, then translation: with scale 2, no rotation and
        // position x = 5, a local x of 1 lands at 7 in the parent.
        Matrix4x4 local = glm::translate(Matrix4x4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(Matrix4x4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

void Transform::localPosition(Vector3 v) {
    localPosition_ = v;
    MarkDirty();
}
void Transform::localRotation(Quaternion q) {
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::localScale(Vector3 s) {
    localScale_ = s;
    MarkDirty();
}

Vector3 Transform::position() const { return Vector3(localToWorldMatrix()[3]); }

void Transform::position(Vector3 p) {
    localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
}

void Transform::rotation(Quaternion q) {
    // World is parent times local, so the parent is undone on the left: under a parent turned 30
    // degrees about Y, a world turn of 90 about Y is stored as 60.
    localRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion r) {
    position(p);
    rotation(r);
}

Vector3 Transform::lossyScale() const { return parent_ ? parent_->lossyScale() * localScale_ : localScale_; }

Vector3 Transform::TransformPoint(Vector3 p) const { return Vector3(localToWorldMatrix() * Vector4(p, 1)); }
Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    const Matrix4x4& m = localToWorldMatrix();
    // The absolute value lets mirrored scales through. Tiny scales also take the fallback below,
    // such as 0.00001 on each axis (determinant 1e-15).
    if (std::abs(glm::determinant(m)) > 1e-12f) return Vector3(glm::inverse(m) * Vector4(p, 1));
    // A flattened transform (a zero scale axis) has no inverse: undo what can be undone and
    // put the point on the flat axis at 0 rather than returning NaN.
    Vector3 d = glm::inverse(rotation()) * (p - position());
    const Vector3 s = lossyScale();
    for (int i = 0; i < 3; ++i) d[i] = s[i] != 0 ? d[i] / s[i] : 0;
    return d;
}
Vector3 Transform::TransformVector(Vector3 v) const { return Vector3(localToWorldMatrix() * Vector4(v, 0)); }
Vector3 Transform::InverseTransformVector(Vector3 v) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(v, 0));
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    const Vector3 dir = target - position();
    if (glm::dot(dir, dir) < 1e-12f) return;  // looking at itself: keep the current rotation
    rotation(LookRotation(dir, worldUp));
}

void Transform::Translate(Vector3 offset, Space relativeTo) {
    position(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vector3 euler, Space relativeTo) {
    const Quaternion q = EulerToQuaternion(euler);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        localRotation(localRotation_ * q);
    else
        rotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space relativeTo) {
    if (glm::dot(axis, axis) < 1e-12f) return;
    const Quaternion q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self)
        localRotation(localRotation_ * q);
    else
        rotation(q * rotation());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // Starts at this transform, so it counts as its own child; SetParent relies on that to refuse
    // itself as parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->IsDestroyed() || c->gameObject()->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed match goes on to the next child of the same name: with two children 'a', 'a/b'
        // is found even if only the second has a 'b'.
        if (Transform* found = c->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // The index counts the siblings left after the erase: moving A to 2 in A, B, C gives B, C, A.
    // Larger values are clamped to the end.
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
    gameObject()->world().OnHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->children_.size());
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && newParent->IsChildOf(this)) return;  // would make a cycle
    if (IsDestroyed() || (newParent && newParent->IsDestroyed())) {
        spdlog::error("SetParent: '{}' or its new parent is already destroyed", gameObject()->name());
        return;
    }
    // Read before the links change, since afterwards these would be composed from the new parent.
    const Vector3 p = position();
    const Quaternion r = rotation();
    const Vector3 s = lossyScale();
    const int scene = gameObject()->sceneId();
    DetachFromParent();
    if (newParent) {
        parent_ = newParent;
        newParent->children_.push_back(this);
    } else {
        gameObject()->sceneId_ = scene;
    }
    if (worldPositionStays) {
        position(p);
        rotation(r);
        if (parent_) {
            // A flattened parent (scale 0 on an axis) cannot hold a world scale on that axis.
            const Vector3 ps = parent_->lossyScale();
            for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0 ? s[i] / ps[i] : localScale_[i];
        } else {
            localScale_ = s;
        }
    }
    // localScale_ was written directly, and without worldPositionStays no setter ran, so the
    // subtree is marked here.
    MarkDirty();
    gameObject()->world().OnHierarchyChanged();
    // Comes last because it may run Awake, OnEnable or OnDisable, which must see the finished pose
    // and links.
    gameObject()->world().RefreshActivation(gameObject());
}

}  // namespace vantor
