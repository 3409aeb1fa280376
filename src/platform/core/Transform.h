#pragma once
// Position, rotation and scale of a GameObject, relative to its parent.
// World values compose parent to child: world = parent.localToWorld * T * R * S.
// Rotations follow the world's convention (Math.h). Every GameObject has exactly one.
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vantor {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, as re-parenting in a scene editor does.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    // A child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;
    std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    Vector3 localPosition() const { return localPosition_; }
    void localPosition(Vector3 value);
    Quaternion localRotation() const { return localRotation_; }
    void localRotation(Quaternion value);
    Vector3 localScale() const { return localScale_; }
    void localScale(Vector3 value);
    Vector3 localEulerAngles() const { return QuaternionToEuler(localRotation_); }
    void localEulerAngles(Vector3 degrees) { localRotation(EulerToQuaternion(degrees)); }

    Vector3 position() const;
    void position(Vector3 value);
    Quaternion rotation() const;
    void rotation(Quaternion value);
    Vector3 eulerAngles() const { return QuaternionToEuler(rotation()); }
    void eulerAngles(Vector3 degrees) { rotation(EulerToQuaternion(degrees)); }
    // World scale, ignoring any shear from rotated non-uniform parents.
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 p, Quaternion r);

    Vector3 right() const { return rotation() * axes::right; }
    Vector3 up() const { return rotation() * axes::up; }
    Vector3 forward() const { return rotation() * axes::forward; }
    void forward(Vector3 direction) { rotation(LookRotation(direction, axes::up)); }

    void LookAt(Vector3 worldTarget, Vector3 worldUp = axes::up);
    void LookAt(const Transform& target, Vector3 worldUp = axes::up) { LookAt(target.position(), worldUp); }
    void Translate(Vector3 offset, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(Vector3 axis, float degrees, Space relativeTo = Space::Self);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    // Directions rotate only; vectors also scale.
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return glm::inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;

    // Set whenever this or an ancestor moved; whoever watches clears it.
    bool hasChanged() const { return hasChanged_; }
    void hasChanged(bool value) { hasChanged_ = value; }

private:
    friend class World;
    void MarkDirty();
    void DetachFromParent();

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0, 0, 0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1, 1, 1};
    mutable Matrix4x4 localToWorld_{1.0f};
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
};

}  // namespace vantor
