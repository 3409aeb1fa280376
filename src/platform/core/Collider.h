#pragma once
// Shapes the physics ray casts can hit. Each collider is placed by its object's transform
// (position, rotation and scale). Ray casts go through Physics (Physics.h), which skips
// disabled colliders, inactive objects and masked-out layers; Collider::Raycast itself is
// pure geometry against this one shape.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Mesh.h"

namespace vantor {

struct RaycastHit;

class Collider : public Component {
public:
    // The nearest hit of this shape along `ray` within `maxDistance` world units.
    // `ray.direction` must be unit length, so that the hit distance is in world units.
    // On a hit fills `hit` (collider = this) and returns true; otherwise leaves it alone.
    virtual bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) = 0;
};

// An oriented box: `center` and `size` in the object's local space, so the box turns, moves
// and stretches with the transform. A ray that starts inside the box does not hit it.
class BoxCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};
    Vector3 size{1, 1, 1};

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) override;
};

// A sphere around `center` (local space). It stays round under non-uniform scale: the world
// radius is `radius` times the largest absolute component of the lossy scale.
// A ray that starts inside the sphere does not hit it.
class SphereCollider final : public Collider {
public:
    Vector3 center{0, 0, 0};
    float radius = 0.5f;

    float worldRadius() const;
    Vector3 worldCenter() const;
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) override;
};

// The triangles of a mesh, placed by the transform. Only front faces are hit (see Mesh.h for
// the winding); the reported normal is the face normal, on the side the ray came from.
// A mirrored transform (negative scale) keeps the mesh's front faces in front.
// Out-of-range indices skip their triangle.
class MeshCollider final : public Collider {
public:
    std::shared_ptr<Mesh> sharedMesh;

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) override;

private:
    // The mesh's valid triangles as a corner and two edges, rebuilt when the mesh changes:
    // a shot walks every triangle of every collider on its line, so the walk stays lean.
    struct Triangle {
        Vector3 a, e1, e2;
    };
    const std::vector<Triangle>& Triangles();
    std::vector<Triangle> triangles_;
    const Mesh* cachedMesh_ = nullptr;
    std::uint64_t cachedVersion_ = 0;
};

}  // namespace vantor
