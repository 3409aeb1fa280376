#include "platform/core/Collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Physics.h"
#include "platform/core/Transform.h"

namespace vantor {

namespace {

// A world ray carried into the collider's local space. The local direction is not unit
// length, but the parameter t names the same point in both spaces (the map is affine),
// so a local t is still a world distance.
struct LocalRay {
    Vector3 origin;
    Vector3 direction;
};

// The world-to-local map of `t`, or false when the transform squashes space flat
// (a zero scale), where nothing can be hit.
bool WorldToLocal(const Transform& t, Matrix4x4& out) {
    const Matrix4x4& m = t.localToWorldMatrix();
    const float det = glm::determinant(Matrix4x4(m));
    if (!std::isfinite(det) || std::abs(det) < 1e-12f) return false;
    out = glm::inverse(m);
    return true;
}

LocalRay ToLocal(const Matrix4x4& worldToLocal, const Ray& ray) {
    return {Vector3(worldToLocal * Vector4(ray.origin, 1)), Vector3(worldToLocal * Vector4(ray.direction, 0))};
}

// Normals are covectors: they go to world space by the transpose of the world-to-local map.
Vector3 NormalToWorld(const Matrix4x4& worldToLocal, Vector3 localNormal) {
    return glm::normalize(glm::transpose(glm::mat3(worldToLocal)) * localNormal);
}

void Fill(RaycastHit& hit, const Ray& ray, float distance, Vector3 normal, Collider* collider) {
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = collider;
}

}  // namespace

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    Matrix4x4 w2l;
    if (!WorldToLocal(*transform(), w2l)) return false;
    const LocalRay r = ToLocal(w2l, ray);
    const Vector3 half = glm::abs(size) * 0.5f;
    const Vector3 lo = center - half, hi = center + half;

    // Slab test: the entry is the latest of the per-axis entries, the exit the earliest exit.
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0;
    for (int a = 0; a < 3; ++a) {
        const float o = r.origin[a], d = r.direction[a];
        if (d == 0) {
            if (o < lo[a] || o > hi[a]) return false;  // parallel to this slab and outside it
            continue;
        }
        float t0 = (lo[a] - o) / d, t1 = (hi[a] - o) / d;
        float sign = -1;  // entering through the low face, whose normal points down the axis
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        if (t0 > enter) {
            enter = t0;
            enterAxis = a;
            enterSign = sign;
        }
        exit = std::min(exit, t1);
    }
    // A negative entry means the origin is inside (or the box is behind): no hit either way.
    if (enterAxis < 0 || enter > exit || enter < 0 || !(enter <= maxDistance)) return false;
    Vector3 n(0);
    n[enterAxis] = enterSign;
    Fill(hit, ray, enter, NormalToWorld(w2l, n), this);
    return true;
}

float SphereCollider::worldRadius() const {
    const Vector3 s = glm::abs(transform()->lossyScale());
    return radius * std::max({s.x, s.y, s.z});
}

Vector3 SphereCollider::worldCenter() const { return transform()->TransformPoint(center); }

bool SphereCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    const float r = worldRadius();
    if (!(r > 0)) return false;
    const Vector3 c = worldCenter();
    const Vector3 oc = ray.origin - c;
    const float b = glm::dot(oc, ray.direction);
    const float disc = b * b - (glm::dot(oc, oc) - r * r);
    if (disc < 0) return false;
    // The entry point. It lies behind the origin both when the sphere is behind and when the
    // ray starts inside, and neither is a hit.
    const float t = -b - std::sqrt(disc);
    if (t < 0 || !(t <= maxDistance)) return false;
    const Vector3 p = ray.GetPoint(t);
    Fill(hit, ray, t, (p - c) / r, this);
    return true;
}

const std::vector<MeshCollider::Triangle>& MeshCollider::Triangles() {
    const Mesh* mesh = sharedMesh.get();
    if (mesh == cachedMesh_ && mesh->version == cachedVersion_) return triangles_;
    triangles_.clear();
    const auto& v = mesh->vertices;
    const auto& tri = mesh->triangles;
    const auto inRange = [&](int i) { return i >= 0 && static_cast<std::size_t>(i) < v.size(); };
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (!inRange(tri[i]) || !inRange(tri[i + 1]) || !inRange(tri[i + 2])) continue;
        const Vector3 a = v[static_cast<std::size_t>(tri[i])];
        triangles_.push_back({a, v[static_cast<std::size_t>(tri[i + 1])] - a, v[static_cast<std::size_t>(tri[i + 2])] - a});
    }
    cachedMesh_ = mesh;
    cachedVersion_ = mesh->version;
    return triangles_;
}

bool MeshCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) {
    if (!sharedMesh) return false;
    Matrix4x4 w2l;
    if (!WorldToLocal(*transform(), w2l)) return false;
    // Testing in local space keeps the mesh's own winding, so mirroring the object does not
    // turn its faces inside out, and it spares transforming every vertex.
    const LocalRay r = ToLocal(w2l, ray);
    float best = maxDistance;
    Vector3 bestNormal(0);
    bool found = false;
    for (const Triangle& tr : Triangles()) {
        const Vector3& a = tr.a;
        const Vector3& e1 = tr.e1;
        const Vector3& e2 = tr.e2;
        // Moeller-Trumbore. det = -dot(direction, cross(e1, e2)): positive exactly for a front
        // face, so back faces and rays along the plane drop out here.
        const Vector3 p = glm::cross(r.direction, e2);
        const float det = glm::dot(e1, p);
        if (!(det > 0)) continue;
        const Vector3 s = r.origin - a;
        const float u = glm::dot(s, p);
        if (u < 0 || u > det) continue;
        const Vector3 q = glm::cross(s, e1);
        const float w = glm::dot(r.direction, q);
        if (w < 0 || u + w > det) continue;
        const float t = glm::dot(e2, q) / det;
        if (t < 0 || !(t <= best)) continue;
        best = t;
        bestNormal = glm::cross(e1, e2);
        found = true;
    }
    if (!found) return false;
    Fill(hit, ray, best, NormalToWorld(w2l, bestNormal), this);
    return true;
}

}  // namespace vantor
