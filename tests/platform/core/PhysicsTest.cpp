/*
 * Casts rays into small worlds of boxes, spheres and quads whose hit distances can be worked out
 * by hand, and compares Physics::Raycast and Physics::RaycastAll with those numbers. A physics
 * test first builds an Engine and then calls the helpers, which create named objects without being
 * handed that engine, so it has to exist by then. Hit lists are compared by collider name, which
 * checks the set and the order at once. Layer names are not held by an Engine object, so the tests
 * that set them clear them again before they end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Collider.h"
#include "platform/core/Core.h"
#include "support/NearVector.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Physics.h"

using namespace vantor;

namespace {

// A 2 x 2 quad in the local xy plane whose front faces -z. Its diagonal runs along x = y,
// so the rays below stay clear of the shared edge.
std::shared_ptr<Mesh> Quad() {
    // The winding fixes the front: for 0, 1, 2 the edges (0, 2, 0) and (2, 2, 0) have the cross
    // product (0, 0, -4). A new mesh is made per call, so a test may edit its own without touching
    // another collider's.
    auto m = std::make_shared<Mesh>();
    m->vertices = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    m->triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

// Create takes only a name, so the object lands in whichever engine is current; the caller's
// Engine must already be alive.
GameObject* Place(const char* name, Vector3 position) {
    GameObject* go = GameObject::Create(name);
    go->transform()->position(position);
    return go;
}

// Size is in local units and centred on the position: the default box at z = 5 has its near face
// at 4.5.
BoxCollider* Box(const char* name, Vector3 position, Vector3 size = {1, 1, 1}) {
    auto* c = Place(name, position)->AddComponent<BoxCollider>();
    c->size = size;
    return c;
}

SphereCollider* Sphere(const char* name, Vector3 position, float radius) {
    auto* c = Place(name, position)->AddComponent<SphereCollider>();
    c->radius = radius;
    return c;
}

MeshCollider* QuadCollider(const char* name, Vector3 position) {
    auto* c = Place(name, position)->AddComponent<MeshCollider>();
    c->sharedMesh = Quad();
    return c;
}

// Keeps the order of the hits, so comparing the result with a list also checks the sorting.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const RaycastHit& h : hits) out.push_back(h.collider->name());
    return out;
}

using NameList = std::vector<std::string>;

}  // namespace

TEST(Physics, RaycastAllOrdersHitsNearestFirstAcrossShapes) {
    Engine engine;
    // Created farthest first, so the order must come from the distances.
    QuadCollider("quad", {0.3f, 0.2f, 15});
    // Front surface at 10 - 1 = 9.
    SphereCollider* sphere = Sphere("sphere", {0, 0, 10}, 1);
    BoxCollider* box = Box("box", {0, 0, 5});

    // A long direction still measures distance in world units.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 2});
    // Has to be an ASSERT: the loop below indexes a three-element array by hit number, so a list
    // of another length must end the test here.
    ASSERT_EQ(Names(hits), (NameList{"box", "sphere", "quad"}));
    const float distances[] = {4.5f, 9, 15};
    for (std::size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f) << hits[i].collider->name();
        EXPECT_TRUE(Near(hits[i].point, {0, 0, distances[i]})) << hits[i].collider->name();
        EXPECT_TRUE(Near(hits[i].normal, {0, 0, -1})) << hits[i].collider->name();
    }
    EXPECT_EQ(hits[0].transform(), box->transform());

    RaycastHit nearest;
    // This overload names the world explicitly. The direction has length 3, yet the distance must
    // come out as 4.5, not 1.5.
    ASSERT_TRUE(Physics::Raycast(engine.world(), Ray{{0, 0, 0}, {0, 0, 3}}, nearest));
    EXPECT_EQ(nearest.collider, box);
    EXPECT_NEAR(nearest.distance, 4.5f, 1e-4f);

    // From the far side the sphere is nearest and the quad shows its back.
    EXPECT_EQ(Names(Physics::RaycastAll(Ray{{0, 0, 30}, {0, 0, -1}})), (NameList{"sphere", "box"}));
    // From z = 30 the sphere's near surface is at 10 + 1 = 11, so the distance is 30 - 11 = 19.
    ASSERT_TRUE(Physics::Raycast(Vector3{0, 0, 30}, Vector3{0, 0, -1}, nearest));
    EXPECT_EQ(nearest.collider, sphere);
    EXPECT_NEAR(nearest.distance, 19, 1e-4f);
}

// The surfaces lie at 4.5, 9 and 15 along the ray. The reach is inclusive: 9 still gets the
// sphere, 8.99 does not. A negative or NaN reach and a zero direction must give no hits rather
// than an error or an unlimited ray.
TEST(Physics, MaxDistanceAndDegenerateRaysLimitTheHits) {
    Engine engine;
    Box("box", {0, 0, 5});
    Sphere("sphere", {0, 0, 10}, 1);
    QuadCollider("quad", {0.3f, 0.2f, 15});
    const float inf = Physics::kInfinity;
    struct Case {
        const char* what;
        Vector3 direction;
        float maxDistance;
        NameList expected;
    } cases[] = {
        {"unlimited", {0, 0, 1}, inf, {"box", "sphere", "quad"}},
        {"stops just short of the quad", {0, 0, 1}, 14.99f, {"box", "sphere"}},
        {"reaches exactly to the sphere", {0, 0, 1}, 9, {"box", "sphere"}},
        {"stops just short of the sphere", {0, 0, 1}, 8.99f, {"box"}},
        {"stops short of everything", {0, 0, 1}, 4, {}},
        {"negative reach", {0, 0, 1}, -1, {}},
        {"NaN reach", {0, 0, 1}, std::nanf(""), {}},
        {"zero direction", {0, 0, 0}, inf, {}},
    };
    for (const Case& c : cases) {
        // The same case goes through both queries, so that the list and the single nearest hit
        // cannot drift apart in how they treat the limits.
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, c.direction, c.maxDistance)), c.expected) << c.what;
        RaycastHit hit;
        hit.distance = -7;  // a miss must leave it alone
        const bool found = Physics::Raycast({0, 0, 0}, c.direction, hit, c.maxDistance);
        // The single query must succeed exactly when the list has an entry; front() below relies
        // on the list not being empty.
        ASSERT_EQ(found, !c.expected.empty()) << c.what;
        if (found) {
            EXPECT_EQ(hit.collider->name(), c.expected.front()) << c.what;
        } else {
            EXPECT_EQ(hit.distance, -7) << c.what;
        }
    }
}

TEST(Physics, LayerMasksPickTheLayersThatAreHit) {
    Engine engine;
    // The name has to be set before the table is built, because GetMask({"Enemy"}) looks it up
    // while the cases are initialised.
    ASSERT_TRUE(LayerMask::SetLayerName(8, "Enemy"));
    // Nearest to the origin on purpose: if the default mask let this layer through, the box would
    // come first in the results and be the nearest hit.
    Box("ignored", {0, 0, 3})->gameObject()->layer(kIgnoreRaycastLayer);
    Box("enemy", {0, 0, 6})->gameObject()->layer(8);
    Box("ground", {0, 0, 9});
    // A mask has one bit per layer. Clearing Enemy's bit 8 from the default leaves the ground box
    // on its unchanged layer, and a mask of 0 matches no layer at all.
    struct Case {
        const char* what;
        int mask;
        NameList expected;
    } cases[] = {
        {"default mask skips Ignore Raycast", kDefaultRaycastLayers, {"enemy", "ground"}},
        {"all layers", kAllLayers, {"ignored", "enemy", "ground"}},
        {"only Ignore Raycast", LayerMask::GetMask({"Ignore Raycast"}), {"ignored"}},
        {"default without Enemy", kDefaultRaycastLayers & ~LayerMask::GetMask({"Enemy"}), {"ground"}},
        {"nothing", 0, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, Physics::kInfinity, c.mask)), c.expected) << c.what;
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), (NameList{"enemy", "ground"})) << "default argument";
    RaycastHit hit;
    // Without a mask argument the single query must skip the ignored box at 2.5 and go on to the
    // enemy at 5.5, as the list does.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->name(), "enemy");
    // An empty name frees the layer again. The names are shared by the whole process, so a
    // leftover would be visible to tests that run later.
    LayerMask::SetLayerName(8, "");
}

TEST(LayerMask, NamesMapToLayersAndMasks) {
    ASSERT_TRUE(LayerMask::SetLayerName(9, "Target"));
    // Layer -1 marks a name that belongs to no layer. The empty string is one of those, even
    // though unnamed layers such as 3 report an empty name.
    struct Case {
        const char* name;
        int layer;
    } cases[] = {{"Default", 0}, {"TransparentFX", 1}, {"Ignore Raycast", 2}, {"Water", 4},
                 {"UI", 5},      {"Target", 9},        {"Nope", -1},          {"", -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(LayerMask::NameToLayer(c.name), c.layer) << c.name;
        // Only real layers are mapped back; for -1 there is no name to compare.
        if (c.layer >= 0) {
            EXPECT_EQ(LayerMask::LayerToName(c.layer), c.name);
        }
    }
    EXPECT_EQ(LayerMask::LayerToName(3), "");
    // Numbers outside 0..31 give an empty name instead of reading past the table.
    EXPECT_EQ(LayerMask::LayerToName(32), "");
    EXPECT_EQ(LayerMask::LayerToName(-1), "");
    // The unknown name must add nothing; shifting by its -1 would be undefined. The expected mask
    // is 1 + 32 + 512 = 545.
    EXPECT_EQ(LayerMask::GetMask({"Default", "UI", "Target", "Nope"}), (1 << 0) | (1 << 5) | (1 << 9));

    // Engine layers keep their names; only 8..31 are the game's.
    EXPECT_FALSE(LayerMask::SetLayerName(4, "Lava"));
    EXPECT_EQ(LayerMask::LayerToName(4), "Water");
    EXPECT_FALSE(LayerMask::SetLayerName(32, "Beyond"));
    ASSERT_TRUE(LayerMask::SetLayerName(31, "Last"));
    // Layer 31 is the sign bit of the int mask, so the expected value is shifted as unsigned and
    // then cast, which gives a negative number.
    EXPECT_EQ(LayerMask::GetMask({"Last"}), static_cast<int>(1u << 31));

    LayerMask::SetLayerName(9, "");
    LayerMask::SetLayerName(31, "");
    // Clearing works in both directions: the old name must no longer find layer 9.
    EXPECT_EQ(LayerMask::NameToLayer("Target"), -1);
}

TEST(Physics, DisabledCollidersAndInactiveObjectsAreSkipped) {
    Engine engine;
    BoxCollider* disabled = Box("disabled", {0, 0, 3});
    BoxCollider* inactive = Box("inactive", {0, 0, 6});
    // Stays active itself; it should drop out only because its parent is switched off, which tests
    // the state of the whole hierarchy and not just the object's own flag.
    BoxCollider* child = Box("child of inactive", {0, 0, 9});
    GameObject* parent = GameObject::Create("parent");
    child->transform()->SetParent(parent->transform());
    Box("plain", {0, 0, 12});

    // Three different switches: the component, its own object, and an ancestor object.
    disabled->enabled(false);
    inactive->gameObject()->SetActive(false);
    parent->SetActive(false);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), (NameList{"plain"}));

    // Same geometry switched back on: the skips came from the flags alone.
    disabled->enabled(true);
    inactive->gameObject()->SetActive(true);
    parent->SetActive(true);
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})),
              (NameList{"disabled", "inactive", "child of inactive", "plain"}));
}

TEST(Physics, BoxesFollowTheirTransformAndCenter) {
    struct Case {
        const char* what;
        // A function rather than a ready collider, because the box can only be created once the
        // loop has built the Engine for its case.
        std::function<BoxCollider*()> build;
        Ray ray;
        float distance;
        Vector3 point, normal;
    } cases[] = {
        // Yaw 90 turns local x onto world -z; x scaled 4 makes the box 4 deep along z, and the
        // local center offset 0.25 becomes 1 unit towards the shooter: faces at z = 7 and 11.
        {"turned and stretched, from the front",
         [] {
             BoxCollider* b = Box("b", {0, 0, 10});
             b->transform()->eulerAngles({0, 90, 0});
             b->transform()->localScale({4, 1, 1});
             b->center = {0.25f, 0, 0};
             return b;
         },
         {{0, 0, 0}, {0, 0, 1}}, 7, {0, 0, 7}, {0, 0, -1}},
        {"turned and stretched, from the side",
         [] {
             // The unscaled local z extent now lies along world x, from -0.5 to 0.5. A ray from x
             // = -10 therefore travels 9.5, and z = 9 is the middle of the box after the centre
             // offset.
             BoxCollider* b = Box("b", {0, 0, 10});
             b->transform()->eulerAngles({0, 90, 0});
             b->transform()->localScale({4, 1, 1});
             b->center = {0.25f, 0, 0};
             return b;
         },
         {{-10, 0, 9}, {1, 0, 0}}, 9.5f, {-0.5f, 0, 9}, {-1, 0, 0}},
        // A unit box at yaw 45 is a diamond; x = 0.2 meets its local +x face, the plane
        // 0.7071 x - 0.7071 z = 0.5, at z = 0.2 - 0.7071.
        {"turned 45 degrees",
         [] {
             // The ray starts at z = -5, so the distance is 5 - 0.507107 = 4.492893.
             BoxCollider* b = Box("b", {0, 0, 0});
             b->transform()->eulerAngles({0, 45, 0});
             return b;
         },
         {{0.2f, 0, -5}, {0, 0, 1}}, 4.492893f, {0.2f, 0, -0.507107f}, {0.707107f, 0, -0.707107f}},
        // The same box under a parent stretched 2x along x is sheared: the face normal is no
        // longer the turned axis. Plane: 0.35355 x - 0.70711 z = 0.5, normal (1, 0, -2)/sqrt 5.
        {"sheared by a stretched parent",
         [] {
             GameObject* parent = Place("parent", {0, 0, 0});
             parent->transform()->localScale({2, 1, 1});
             BoxCollider* b = Box("b", {0, 0, 0});
             // Attached with false, then turned in local terms: the box must take on the parent's
             // stretch for the shear to arise. At x = 0.2 the plane gives z = (0.07071 - 0.5) /
             // 0.70711 = -0.607107, hence the distance 4.392893.
             b->transform()->SetParent(parent->transform(), false);
             b->transform()->localEulerAngles({0, 45, 0});
             return b;
         },
         {{0.2f, 0, -5}, {0, 0, 1}}, 4.392893f, {0.2f, 0, -0.607107f}, {0.447214f, 0, -0.894427f}},
    };
    for (const Case& c : cases) {
        // A fresh engine per case, so that the box of the previous case cannot be in the way.
        Engine engine;
        BoxCollider* box = c.build();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(c.ray, hit)) << c.what;
        EXPECT_EQ(hit.collider, box) << c.what;
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f) << c.what;
        EXPECT_TRUE(Near(hit.point, c.point)) << c.what;
        // Tells a normal carried through the inverse transpose from one that was merely rotated;
        // the two differ only in the sheared case.
        EXPECT_TRUE(Near(hit.normal, c.normal)) << c.what;
    }
}

TEST(Physics, SphereRadiusFollowsTheLargestScaleAndNormalsPointOut) {
    Engine engine;
    SphereCollider* s = Sphere("s", {0, 0, 10}, 0.5f);
    // The largest scale counts by magnitude, so the negative y wins. Scaling x alone would leave a
    // radius of 0.5 there, and the ray at x = 0.9 would miss.
    s->transform()->localScale({1, -3, 2});  // world radius 0.5 * 3 = 1.5
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{0.9f, 0, 0}, Vector3{0, 0, 1}, hit));
    // 1.5^2 - 0.9^2 = 1.2^2: the ray meets the sphere 1.2 before its centre plane.
    EXPECT_NEAR(hit.distance, 8.8f, 1e-4f);
    EXPECT_TRUE(Near(hit.point, {0.9f, 0, 8.8f}));
    // The offset from the centre is (0.9, 0, -1.2); divided by the radius 1.5 it gives this unit
    // normal.
    EXPECT_TRUE(Near(hit.normal, {0.6f, 0, -0.8f}));
    // 1.6 lies just outside the world radius of 1.5, which bounds the radius from above as well.
    EXPECT_FALSE(Physics::Raycast(Vector3{1.6f, 0, 0}, Vector3{0, 0, 1}, hit));
}

TEST(Physics, RaysStartingInsideAShapeDoNotHitIt) {
    Engine engine;
    // Faces at -1.5 and 1.5, with the sphere of radius 1 wholly inside, so the origin is within
    // both shapes.
    Box("box", {0, 0, 0}, {3, 3, 3});
    Sphere("sphere", {0, 0, 0}, 1);
    Box("far box", {0, 0, 5});
    // From the shared centre, only the far box is in the way, forwards or backwards.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, 1})), (NameList{"far box"}));
    // Backwards there is nothing beyond the two shapes, so leaving through their far sides must
    // not count as a hit.
    EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {0, 0, -1})), (NameList{}));
    // From outside, the same shapes are solid.
    const std::vector<RaycastHit> hits = Physics::RaycastAll({0, 0, -5}, {0, 0, 1});
    ASSERT_EQ(Names(hits), (NameList{"box", "sphere", "far box"}));
    // From z = -5 the surfaces are at -1.5, -1 and 4.5, which gives 3.5, 4 and 9.5.
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 4, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 9.5f, 1e-4f);
}

TEST(Physics, MeshesAreHitOnTheirFrontFacesOnly) {
    // Yaw 180 turns the front to +z, so the outcomes for the two sides swap. A scale of -1 along x
    // reverses the winding but must not flip the front. The ray at (2.5, -2) misses the plain
    // quad, which ends at 1, and meets the one scaled by 3.
    struct Case {
        const char* what;
        Vector3 euler, scale;
        Ray ray;
        bool hits;
        Vector3 normal;
    } cases[] = {
        {"from the front", {0, 0, 0}, {1, 1, 1}, {{0.3f, 0.2f, -5}, {0, 0, 1}}, true, {0, 0, -1}},
        {"from behind", {0, 0, 0}, {1, 1, 1}, {{0.3f, 0.2f, 5}, {0, 0, -1}}, false, {}},
        {"turned round, from behind", {0, 180, 0}, {1, 1, 1}, {{0.3f, 0.2f, 5}, {0, 0, -1}}, true, {0, 0, 1}},
        {"turned round, from the front", {0, 180, 0}, {1, 1, 1}, {{0.3f, 0.2f, -5}, {0, 0, 1}}, false, {}},
        {"mirrored still shows its front", {0, 0, 0}, {-1, 1, 1}, {{0.3f, 0.2f, -5}, {0, 0, 1}}, true, {0, 0, -1}},
        {"scaled up reaches a far ray", {0, 0, 0}, {3, 3, 1}, {{2.5f, -2, -5}, {0, 0, 1}}, true, {0, 0, -1}},
        {"outside the quad", {0, 0, 0}, {1, 1, 1}, {{2.5f, -2, -5}, {0, 0, 1}}, false, {}},
    };
    for (const Case& c : cases) {
        Engine engine;
        MeshCollider* quad = QuadCollider("quad", {0, 0, 0});
        quad->transform()->eulerAngles(c.euler);
        quad->transform()->localScale(c.scale);
        RaycastHit hit;
        ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits) << c.what;
        // After a miss the hit holds no result, so there is nothing further to compare.
        if (!c.hits) continue;
        EXPECT_NEAR(hit.distance, 5, 1e-4f) << c.what;
        // The quad stays in the plane z = 0 under these turns and scales, so a hit keeps the ray's
        // x and y and lies 5 away.
        EXPECT_TRUE(Near(hit.point, {c.ray.origin.x, c.ray.origin.y, 0})) << c.what;
        EXPECT_TRUE(Near(hit.normal, c.normal)) << c.what;
    }
}

TEST(Physics, BadMeshDataIsSkippedNotRead) {
    Engine engine;
    // Placed in front of the broken quad: a collider without a mesh must be passed over, and the
    // ray must carry on to z = 4.
    Place("no mesh", {0, 0, 2})->AddComponent<MeshCollider>();
    MeshCollider* broken = QuadCollider("broken", {0, 0, 4});
    // An out-of-range triangle first, a dangling index pair last: only the good ones count.
    broken->sharedMesh->triangles = {0, 1, 99, 0, 1, 2, 0, 2, 3, 0, 1};
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3{0.3f, 0.2f, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_EQ(hit.collider, broken);
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
}

TEST(Physics, AMeshChangedInPlaceIsHitWhereItNowIs) {
    Engine engine;
    MeshCollider* quad = QuadCollider("quad", {0, 0, 4});
    RaycastHit hit;
    // This first cast matters: it gives the collider the chance to keep data derived from the old
    // vertices, which the later casts would expose as stale.
    ASSERT_TRUE(Physics::Raycast(Vector3{0.3f, 0.2f, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 4, 1e-4f);
    // Pushed 1 back and its version bumped, as every mesh edit does.
    for (Vector3& v : quad->sharedMesh->vertices) v.z += 1;
    // The pointer stays the same, so the version is what reveals that the contents changed.
    ++quad->sharedMesh->version;
    ASSERT_TRUE(Physics::Raycast(Vector3{0.3f, 0.2f, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 5, 1e-4f);
    // Another mesh in its place.
    quad->sharedMesh = std::make_shared<Mesh>(*quad->sharedMesh);
    for (Vector3& v : quad->sharedMesh->vertices) v.z += 1;
    ASSERT_TRUE(Physics::Raycast(Vector3{0.3f, 0.2f, 0}, Vector3{0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 6, 1e-4f);
}
