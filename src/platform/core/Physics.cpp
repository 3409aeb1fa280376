/*
 * Casts rays by testing the world's colliders one after another, so the cost grows with their
 * number. Prepare rejects unusable input and makes the direction unit length, Takes filters by
 * enabled state and layer, and the collider's own Raycast does the geometry. RaycastAll gathers
 * and sorts the hits, while Raycast keeps just the nearest. The shorter overloads unpack the ray
 * or fetch the current engine's world, then forward to these two.
 */
#include "platform/core/Physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace vantor {

namespace {

// The ray with a unit direction, or false when it cannot hit anything.
bool Prepare(Vector3 origin, Vector3 direction, float maxDistance, Ray& out) {
    const float len2 = glm::dot(direction, direction);
    // Written as a negated > so that NaN fails as well; isfinite also turns away directions so
    // long that their squared length overflows.
    if (!(len2 > 1e-24f) || !std::isfinite(len2)) return false;
    if (!(maxDistance >= 0)) return false;  // negative or NaN
    out = {origin, direction / std::sqrt(len2)};
    return true;
}

bool Takes(const Collider* c, int layerMask) {
    return c->enabled() && LayerMask::Contains(layerMask, c->gameObject()->layer());
}

}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(World& world, Vector3 origin, Vector3 direction, float maxDistance,
                                            int layerMask) {
    std::vector<RaycastHit> hits;
    Ray ray;
    if (!Prepare(origin, direction, maxDistance, ray)) return hits;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        RaycastHit hit;
        if (Takes(c, layerMask) && c->Raycast(ray, maxDistance, hit)) hits.push_back(hit);
    }
    // Stable, so equal distances stay in the order the world listed the colliders.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::vector<RaycastHit> Physics::RaycastAll(World& world, const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(world, ray.origin, ray.direction, maxDistance, layerMask);
}
std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance, int layerMask) {
    return RaycastAll(Engine::current().world(), origin, direction, maxDistance, layerMask);
}
std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    return RaycastAll(Engine::current().world(), ray.origin, ray.direction, maxDistance, layerMask);
}

bool Physics::Raycast(World& world, Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    Ray ray;
    if (!Prepare(origin, direction, maxDistance, ray)) return false;
    // Each hit found shortens the search for the rest; a tie keeps the earlier collider.
    bool found = false;
    float reach = maxDistance;
    for (Collider* c : world.FindObjectsOfType<Collider>()) {
        // A separate candidate keeps a failed test from touching the caller's hit.
        RaycastHit candidate;
        if (!Takes(c, layerMask) || !c->Raycast(ray, reach, candidate)) continue;
        // Colliders at 8, 5 and 5 shrink reach to 8, then 5; if the third still reports 5, it is
        // skipped as no nearer. The found test comes first because hit holds the caller's old data
        // until the first success.
        if (found && !(candidate.distance < hit.distance)) continue;
        hit = candidate;
        reach = candidate.distance;
        found = true;
    }
    return found;
}

bool Physics::Raycast(World& world, const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(world, ray.origin, ray.direction, hit, maxDistance, layerMask);
}
bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Engine::current().world(), origin, direction, hit, maxDistance, layerMask);
}
bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(Engine::current().world(), ray.origin, ray.direction, hit, maxDistance, layerMask);
}

}  // namespace vantor
