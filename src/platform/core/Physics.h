#pragma once
// Headless ray casts against the colliders of a world (Collider.h). Only enabled colliders on
// active objects take part, and only those whose object's layer bit is set in the mask.
// Directions need not be unit length: they are normalised, and every distance is in world
// units along the ray. A zero direction hits nothing.
// The overloads without a World use Engine::current(). Thread: main thread only.
#include <limits>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Collider.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"

namespace vantor {

class World;

// Every layer but "Ignore Raycast".
inline constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0};  // unit length, facing back along the ray
    float distance = 0;       // from the ray's origin, world units
    Collider* collider = nullptr;
    Transform* transform() const { return collider ? collider->transform() : nullptr; }
};

class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Every hit within maxDistance, nearest first (ties keep collider creation order), at most
    // one per collider: its nearest surface along the ray.
    static std::vector<RaycastHit> RaycastAll(World& world, Vector3 origin, Vector3 direction,
                                              float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(World& world, const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(Vector3 origin, Vector3 direction, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kDefaultRaycastLayers);

    // The nearest hit, if any; `hit` is left alone on a miss.
    static bool Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers);
    static bool Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers);
};

}  // namespace vantor
