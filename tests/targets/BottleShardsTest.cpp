// A shipped bottle that is hit breaks into glass shards: pieces in its own colour that fly
// out, fall and fade, and are gone a moment later, besides its burst of particles.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/core/Resources.h"
#include "targets/ShootingTarget.h"
#include "targets/TargetCatalog.h"

using namespace vantor;

namespace {

const std::filesystem::path kResources = std::filesystem::path(VANTOR_RESOURCE_DIR);
// A power of two is exact in binary, so 32 ticks add up to one second without rounding and the
// tick counts below convert cleanly to times.
constexpr double kFrame = 1.0 / 32;

// Pieces are recognised by their object name among the mesh renderers. The pointers are plain and
// do not follow an object's lifetime, so a test that ticks on afterwards has to hold handles
// instead.
std::vector<GameObject*> Shards(Engine& engine) {
    std::vector<GameObject*> out;
    for (MeshRenderer* r : engine.world().FindObjectsOfType<MeshRenderer>())
        if (r->gameObject()->name() == "GlassShard") out.push_back(r->gameObject());
    return out;
}

class BottleShards : public ::testing::Test {
protected:
    // The fatal check keeps a test body from running, and from dereferencing the catalog, when
    // loading failed.
    void SetUp() override {
        load = TargetCatalog::Load(kResources / "Data");
        ASSERT_TRUE(load) << load.error;
    }
    std::unique_ptr<Engine> MakeEngine() {
        Engine::Options options;
        // A fixed seed makes every engine from here start with the same random sequence, which the
        // comparison of draws in the last test depends on.
        options.seed = 31;
        auto engine = std::make_unique<Engine>(std::move(options));
        engine->resources().AddLoader(std::make_unique<FolderResourceLoader>(kResources));
        return engine;
    }
    TargetCatalogLoad load;
};

TEST_F(BottleShards, AHitBottleBreaksIntoPiecesOfItsGlassThatFallFadeAndGo) {
    const Vector3 stand{1, 1, 12};
    for (const std::string& name : load.catalog->names()) {
        if (!load.catalog->IsBottle(name)) continue;
        SCOPED_TRACE(name);
        // A new world for each bottle keeps the pieces of the previous one out of the count.
        auto engine = MakeEngine();
        const TargetTemplate::Shape& shape = load.catalog->Template(name)->mesh;
        GameObject* bottle = Instantiate(*load.catalog->Find(name));
        bottle->transform()->position(stand);
        engine->Tick(kFrame);
        // Nothing may be there before the hit, so whatever is found after it came from the hit.
        ASSERT_TRUE(Shards(*engine).empty());

        bottle->GetComponent<ShootingTarget>()->BulletHit(stand + Vector3{0, 0.2f, -0.1f}, true);
        // A handle turns false once its object is destroyed, which lets the end of the test ask
        // about pieces that are gone.
        std::vector<Handle<GameObject>> shards;
        std::vector<Vector3> start;
        for (GameObject* go : Shards(*engine)) {
            shards.emplace_back(go);
            start.push_back(go->transform()->position());
        }
        // Fatal because the spread below is measured from shards[0].
        ASSERT_GE(shards.size(), 3u) << "a few pieces";
        EXPECT_NE(engine->world().Find("HitEffect_" + load.catalog->Template(name)->hitEffect), nullptr)
            << "the particle burst still comes too";
        for (std::size_t i = 0; i < shards.size(); ++i) {
            EXPECT_LT(glm::distance(start[i], stand), shape.height) << "they start at the bottle";
            const Color c = shards[i]->GetComponent<MeshRenderer>()->sharedMaterial()->color();
            EXPECT_EQ(c, shape.glassColor) << "in the bottle's glass";
            EXPECT_FALSE(shards[i]->GetComponent<MeshFilter>()->mesh()->triangles.empty());
        }

        for (int i = 0; i < 40; ++i) engine->Tick(kFrame);  // 1.25 s
        float spread = 0;
        for (std::size_t i = 0; i < shards.size(); ++i) {
            ASSERT_TRUE(shards[i]) << "still flying at 1.25 s";
            const Vector3 now = shards[i]->transform()->position();
            EXPECT_LT(now.y, start[i].y - 1) << "fallen";
            // Measuring from the first piece is enough: one piece more than 0.3 away from it
            // already proves they separate.
            spread = std::max(spread, glm::distance(now, shards[0]->transform()->position()));
            const Color c = shards[i]->GetComponent<MeshRenderer>()->sharedMaterial()->color();
            EXPECT_LT(c.a, shape.glassColor.a) << "fading";
            // Fading may touch alpha only; the colour channels have to stay exactly those of the
            // glass.
            EXPECT_EQ((Vector3{c.r, c.g, c.b}), (Vector3{shape.glassColor.r, shape.glassColor.g, shape.glassColor.b}));
        }
        EXPECT_GT(spread, 0.3f) << "they fly apart";

        // Ten more ticks make 50, and 50 / 32 = 1.5625 s.
        for (int i = 0; i < 10; ++i) engine->Tick(kFrame);  // 1.56 s
        for (const Handle<GameObject>& shard : shards) EXPECT_FALSE(shard) << "gone after a second and a half";
    }
}

// The same call that shatters a bottle must leave no pieces when the target is a board.
TEST_F(BottleShards, ABoardDoesNotShatter) {
    auto engine = MakeEngine();
    GameObject* board = Instantiate(*load.catalog->Find("RingTarget_Classic"));
    engine->Tick(kFrame);
    board->GetComponent<ShootingTarget>()->BulletHit({0, 0, 0}, true);
    EXPECT_TRUE(Shards(*engine).empty());
}

TEST_F(BottleShards, BreakingGlassLeavesTheGamesOwnDrawsAsTheyWere) {
    // Indexed by the bool of the loop: 0 holds the draw of the unbroken run, 1 that of the broken
    // one.
    float draws[2];
    for (const bool breakOne : {false, true}) {
        auto engine = MakeEngine();
        GameObject* bottle = Instantiate(*load.catalog->Find("Bottle_Green"));
        engine->Tick(kFrame);
        if (breakOne) bottle->GetComponent<ShootingTarget>()->BulletHit({0, 0.2f, 0}, true);
        // Both runs share the seed and differ only in the hit. If breaking took even one number
        // from the engine's generator, this next draw would come from a later place in the
        // sequence.
        draws[breakOne] = engine->random().value();
    }
    EXPECT_EQ(draws[0], draws[1]) << "the wind and the computer's aim must not depend on flying glass";
}

}  // namespace
