// The procedural rifles, scopes and cartridges: sound meshes facing the right way, hands
// that touch the rifle, a lens laid out the way the scope maps its picture, a mask that
// opens on the game clock, and the bullet's streak.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/Zarn_TweenRuntime.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "shooting/BulletTrail.h"
#include "shooting/ShooterModels.h"
#include "shooting/ShootingGun.h"
#include "support/NearVector.h"

using namespace vantor;

namespace {

struct Kind {
    const char* name;
    const std::vector<std::string>& (*models)();
    std::function<void(const std::string&, GameObject*)> build;
    // Only the gun camera draws the gun layer; the main camera follows a flying bullet.
    bool onGunLayer;
};

const Kind kKinds[] = {
    {"rifle", ShooterModels::GunModelNames, [](const std::string& m, GameObject* r) { ShooterModels::BuildGun(m, r); }, true},
    {"scope", ShooterModels::ScopeModelNames, [](const std::string& m, GameObject* r) { ShooterModels::BuildScope(m, r); }, true},
    {"bullet", ShooterModels::BulletModelNames, [](const std::string& m, GameObject* r) { ShooterModels::BuildBullet(m, r); },
     false},
};

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Triangles whose front (clockwise seen from the front) faces against their normals.
int InsideOut(const Mesh& m) {
    int bad = 0;
    for (std::size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const auto a = static_cast<std::size_t>(m.triangles[t]), b = static_cast<std::size_t>(m.triangles[t + 1]),
                   c = static_cast<std::size_t>(m.triangles[t + 2]);
        const Vector3 face = glm::cross(m.vertices[b] - m.vertices[a], m.vertices[c] - m.vertices[a]);
        const Vector3 normal = m.normals[a] + m.normals[b] + m.normals[c];
        if (glm::length(face) < 1e-10f || glm::length(normal) < 1e-4f) continue;  // slivers of sharp edges
        if (glm::dot(glm::normalize(face), glm::normalize(normal)) < -0.5f) ++bad;
    }
    return bad;
}

// The closest point of triangle abc to p (by regions of the triangle's plane).
Vector3 ClosestOnTriangle(Vector3 p, Vector3 a, Vector3 b, Vector3 c) {
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const Vector3 bp = p - b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

// How far `p` (in the root's space) is from the nearest surface of the model.
float DistanceToModel(GameObject* root, Vector3 p) {
    float best = 1e9f;
    const Matrix4x4 toRoot = root->transform()->worldToLocalMatrix();
    for (MeshFilter* filter : root->GetComponentsInChildren<MeshFilter>(true)) {
        const Matrix4x4 m = toRoot * filter->transform()->localToWorldMatrix();
        const Mesh& mesh = *filter->mesh();
        auto at = [&](int i) { return Vector3(m * Vector4(mesh.vertices[static_cast<std::size_t>(i)], 1)); };
        for (std::size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
            best = std::min(best, glm::length(p - ClosestOnTriangle(p, at(mesh.triangles[t]), at(mesh.triangles[t + 1]),
                                                                     at(mesh.triangles[t + 2]))));
    }
    return best;
}

TEST(ShooterModels, EveryModelIsMadeOfSoundMeshesOnTheLayerThatDrawsIt) {
    for (const Kind& kind : kKinds) {
        const std::vector<std::string>& names = kind.models();
        EXPECT_GE(names.size(), 3u) << kind.name;
        for (const std::string& model : names) {
            SCOPED_TRACE(std::string(kind.name) + " " + model);
            Engine engine;
            GameObject* root = GameObject::Create(model);
            kind.build(model, root);
            const auto filters = root->GetComponentsInChildren<MeshFilter>(true);
            ASSERT_FALSE(filters.empty());
            for (MeshFilter* filter : filters) {
                SCOPED_TRACE(filter->gameObject()->name());
                const Mesh& m = *filter->mesh();
                ASSERT_TRUE(m.IsValid());
                ASSERT_FALSE(m.triangles.empty());
                ASSERT_EQ(m.normals.size(), m.vertices.size());
                ASSERT_EQ(m.uv.size(), m.vertices.size());
                for (std::size_t i = 0; i < m.vertices.size(); ++i) {
                    ASSERT_TRUE(Finite(m.vertices[i]));
                    ASSERT_NEAR(glm::length(m.normals[i]), 1, 1e-3f) << "vertex " << i;
                }
                EXPECT_EQ(InsideOut(m), 0) << "faces turned inside out would vanish from the front";
                auto* renderer = filter->GetComponent<MeshRenderer>();
                ASSERT_NE(renderer, nullptr);
                EXPECT_NE(renderer->sharedMaterial(), nullptr);
                EXPECT_EQ(filter->gameObject()->layer() == kGunLayer, kind.onGunLayer);
            }
            EXPECT_EQ(root->layer() == kGunLayer, kind.onGunLayer);
        }
    }
}

TEST(ShooterModels, AnUnknownNameBuildsNothing) {
    Engine engine;
    GameObject* root = GameObject::Create("Nothing");
    const ShooterModels::GunParts gun = ShooterModels::BuildGun("blunderbuss", root);
    EXPECT_FALSE(gun.firePosition || gun.redDotPosition || gun.hand || gun.leftHandGrip || gun.rightHandGrip);
    const ShooterModels::ScopeParts scope = ShooterModels::BuildScope("periscope", root);
    EXPECT_FALSE(scope.lens || scope.lensMask);
    ShooterModels::BuildBullet("cannonball", root);
    EXPECT_EQ(root->transform()->childCount(), 0u);
}

TEST(ShooterModels, TheHandsHoldTheRifleAndTheRestPoseKeepsTheScopeAtAnEyesLength) {
    for (const std::string& model : ShooterModels::GunModelNames()) {
        SCOPED_TRACE(model);
        Engine engine;
        GameObject* root = GameObject::Create(model);
        const ShooterModels::GunParts parts = ShooterModels::BuildGun(model, root);
        for (const Transform* grip : {parts.leftHandGrip.get(), parts.rightHandGrip.get()}) {
            ASSERT_NE(grip, nullptr);
            const Vector3 at = root->transform()->InverseTransformPoint(grip->position());
            // Within a palm's thickness of the wood or polymer: on it or wrapped round it.
            EXPECT_LT(DistanceToModel(root, at), 0.022f) << grip->gameObject()->name() << " is on the rifle, not beside it";
        }
        // The raise ends with the lens 0.11 short of where it measured it from, so a lens
        // closer than that at rest would end behind the eye. Every scope's eyepiece sits at
        // the same place behind the mount; measure from there.
        GameObject* scope = engine.world().CreateGameObject("Scope", parts.redDotPosition.get());
        const ShooterModels::ScopeParts lens = ShooterModels::BuildScope(ShooterModels::ScopeModelNames().front(), scope);
        root->transform()->localPosition(parts.restPosition);
        const float eye = glm::length(lens.lens->transform()->position());
        EXPECT_GT(eye, 0.25f);
        EXPECT_LT(eye, 0.4f);
    }
}

TEST(ShooterModels, TheLensIsAFlatDiscFacingTheShooterWithItsUvsSpreadOverItsBounds) {
    for (const std::string& model : ShooterModels::ScopeModelNames()) {
        SCOPED_TRACE(model);
        Engine engine;
        GameObject* root = GameObject::Create(model);
        const ShooterModels::ScopeParts parts = ShooterModels::BuildScope(model, root);
        ASSERT_TRUE(parts.lens);
        ASSERT_TRUE(parts.lensMask);
        const Mesh& lens = *parts.lens->GetComponent<MeshFilter>()->mesh();
        float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
        for (const Vector3& v : lens.vertices) {
            EXPECT_FLOAT_EQ(v.y, 0) << "flat in its own x-z plane";
            minX = std::min(minX, v.x), maxX = std::max(maxX, v.x), minZ = std::min(minZ, v.z), maxZ = std::max(maxZ, v.z);
        }
        ASSERT_GT(maxX - minX, 0.02f);
        ASSERT_GT(maxZ - minZ, 0.02f);
        // u runs 0..1 along x, v 0..1 along z: what the scope's picture mapping assumes.
        for (std::size_t i = 0; i < lens.vertices.size(); ++i) {
            EXPECT_NEAR(lens.uv[i].x, (lens.vertices[i].x - minX) / (maxX - minX), 1e-4f);
            EXPECT_NEAR(lens.uv[i].y, (lens.vertices[i].z - minZ) / (maxZ - minZ), 1e-4f);
        }
        // Turned to face the eye behind the scope: its normal looks back along -z, u runs
        // right and v up as the shooter sees it.
        const Transform& t = *parts.lens->transform();
        EXPECT_TRUE(Near(t.up(), {0, 0, -1}));
        EXPECT_TRUE(Near(t.right(), {1, 0, 0}));
        EXPECT_TRUE(Near(t.forward(), {0, 1, 0}));
        for (const Vector3& v : lens.normals) EXPECT_TRUE(Near(t.TransformDirection(v), {0, 0, -1}));
        // The mask covers the whole lens, just in front of it.
        float maskRadius = 0;
        for (const Vector3& v : parts.lensMask->GetComponent<MeshFilter>()->mesh()->vertices)
            maskRadius = std::max(maskRadius, glm::length(v));
        EXPECT_GE(maskRadius, (maxX - minX) / 2);
        EXPECT_LT(parts.lensMask->transform()->position().z, t.position().z);
    }
}

TEST(ShooterModels, EachBuildGivesItsLensAMaterialOfItsOwn) {
    Engine engine;
    const std::string model = ShooterModels::ScopeModelNames().back();
    const ShooterModels::ScopeParts a = ShooterModels::BuildScope(model, GameObject::Create("A"));
    const ShooterModels::ScopeParts b = ShooterModels::BuildScope(model, GameObject::Create("B"));
    ASSERT_TRUE(a.lens && b.lens);
    EXPECT_NE(a.lens->sharedMaterial(), b.lens->sharedMaterial()) << "one scope's picture must not show in another";
    EXPECT_NE(a.lensMask->sharedMaterial(), b.lensMask->sharedMaterial());
}

TEST(ShooterModels, TheLensMaskIsClosedAtTheStartAndOpensOverTheRaiseOnTheGameClock) {
    Engine engine;
    GameObject* root = GameObject::Create("Scope");
    const ShooterModels::ScopeParts parts = ShooterModels::BuildScope(ShooterModels::ScopeModelNames()[1], root);
    MeshRenderer* mask = parts.lensMask.get();
    ASSERT_NE(mask, nullptr);
    auto* opening = mask->GetComponent<Zarn_TweenRuntime>();
    ASSERT_NE(opening, nullptr);
    auto alpha = [&] { return mask->sharedMaterial()->color().a; };
    EXPECT_FLOAT_EQ(alpha(), 1) << "built closed";
    EXPECT_FALSE(opening->isPlaying());

    // Half speed: 0.7 s of real time is only halfway through on the game clock.
    engine.time().timeScale(0.5f);
    opening->Play();
    for (int i = 0; i < 42; ++i) engine.Tick(1.0 / 60);
    EXPECT_GT(alpha(), 0.05f);
    EXPECT_LT(alpha(), 0.95f);
    for (int i = 0; i < 60; ++i) engine.Tick(1.0 / 60);
    EXPECT_FLOAT_EQ(alpha(), 0) << "open: the picture shows";
    EXPECT_FALSE(opening->isPlaying()) << "one shot";

    // The shooter's reset rewinds it to its start: closed again.
    opening->enabled(false);
    opening->PlayAtTime(0);
    EXPECT_FLOAT_EQ(alpha(), 1);
}

// Flies its object along +z at a steady speed of the game clock.
class Mover final : public Component {
public:
    float speed = 70;
    void Update() override { transform()->position(transform()->position() + Vector3{0, 0, speed * engine().time().deltaTime()}); }
};

TEST(BulletTrail, TheStreakFollowsItsBulletKeepsItsLengthInSlowMotionAndFadesToClear) {
    const struct {
        float timeScale;
        int frames;
    } cases[] = {{1, 30}, {0.01f, 600}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeScale);
        Engine engine;
        engine.time().timeScale(c.timeScale);
        GameObject* bullet = GameObject::Create("Bullet");
        bullet->transform()->position({3, 1.4f, 2});
        auto* mover = bullet->AddComponent<Mover>();
        GameObject* trailObject = Instantiate(ShooterModels::BulletTrail(), bullet->transform());
        ASSERT_NE(trailObject, nullptr);
        auto* trail = trailObject->GetComponent<BulletTrail>();
        ASSERT_NE(trail, nullptr);
        for (const Transform* t : {trailObject->transform(), trailObject->transform()->GetChild(0)})
            EXPECT_NE(t->gameObject()->layer(), kGunLayer) << "the main camera follows the bullet";
        ASSERT_FALSE(trail->lines.empty());

        engine.Tick(1.0 / 60);
        for (const Vector3& p : trail->points()) EXPECT_LT(glm::length(p - Vector3{3, 1.4f, 2}), 1.5f) << "no streak from elsewhere";
        for (int i = 0; i < c.frames; ++i) engine.Tick(1.0 / 60);

        const std::vector<Vector3>& points = trail->points();
        ASSERT_GE(points.size(), 2u);
        EXPECT_TRUE(Near(points.front(), bullet->transform()->position())) << "the streak starts at the bullet";
        for (std::size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i].z, points[i - 1].z) << "and runs back along its path";
        const float length = points.front().z - points.back().z;
        EXPECT_NEAR(length, mover->speed * trail->lifetime, 0.02f * mover->speed * trail->lifetime);
        for (const Handle<LineRenderer>& line : trail->lines) {
            ASSERT_TRUE(line);
            EXPECT_EQ(line->positions(), points);
            EXPECT_TRUE(line->useWorldSpace);
            EXPECT_GT(line->startColor.a, 0.3f) << "bright at the bullet";
            EXPECT_FLOAT_EQ(line->endColor.a, 0) << "clear at the tail";
            EXPECT_LE(line->endWidth, line->startWidth);
        }

        // Once the bullet stops, the streak runs out behind it.
        mover->enabled(false);
        const int settle = static_cast<int>(std::ceil(trail->lifetime / (c.timeScale / 60))) + 2;
        for (int i = 0; i < settle; ++i) engine.Tick(1.0 / 60);
        EXPECT_EQ(trail->points().size(), 1u);
    }
}

}  // namespace
