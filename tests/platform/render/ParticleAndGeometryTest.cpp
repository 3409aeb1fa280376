// The CPU halves of the renderer: particle simulation and the strips and quads it streams.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Core.h"
#include "platform/core/Renderers.h"
#include "platform/render/Geometry.h"
#include "platform/core/ParticleSimulator.h"

using namespace vantor;

namespace {

// One simulation step, a thirtieth of a second. Run(kStep) makes exactly one.
constexpr float kStep = 1.0f / 30.0f;

// One particle system in its own engine, with a simulator that the tests step by hand. The engine
// is declared first, so it exists before the constructor creates the object.
struct Emitter {
    Engine engine;
    ParticleSimulator sim;
    ParticleSystem* ps;
    Emitter() {
        ps = GameObject::Create("emitter")->AddComponent<ParticleSystem>();
        engine.Tick(kStep);  // awake: playOnAwake starts it
    }
    void Run(float seconds) {
        // The small slack keeps rounding in the summed time from adding a step: Run(0.5f) makes 15
        // steps, not 16. Only the simulator moves on; the engine is not ticked.
        for (float t = 0; t < seconds - 1e-4f; t += kStep) sim.Step(engine.world(), kStep);
    }
    std::size_t count() const { return sim.ParticlesOf(ps).size(); }
};

}  // namespace

TEST(render_Particles, EmitsAtItsRateAndRetiresParticlesAtTheEndOfTheirLife) {
    Emitter e;
    e.ps->emissionRate = 12;
    e.ps->startLifetime = 1;
    e.Run(0.5f);
    // 12 a second for half a second.
    EXPECT_NEAR(static_cast<double>(e.count()), 6, 1);
    e.Run(2);
    EXPECT_NEAR(static_cast<double>(e.count()), 12, 1) << "steady state: rate times lifetime";
    e.ps->Stop();
    // A tenth of a second longer than the lifetime, so even the last particle emitted before Stop
    // has expired.
    e.Run(1.1f);
    EXPECT_EQ(e.count(), 0u);
}

TEST(render_Particles, BurstsComeOutWhetherPlayingOrNotUpToTheCap) {
    Emitter e;
    e.ps->Stop();
    e.ps->maxParticles = 30;
    e.ps->startLifetime = 0.5f;
    e.ps->Emit(20);
    e.Run(kStep);
    EXPECT_EQ(e.count(), 20u);
    // The first 20 have lived about a thirtieth of their half second, so 40 would be alive without
    // the limit of 30.
    e.ps->Emit(20);
    e.Run(kStep);
    EXPECT_EQ(e.count(), 30u) << "the cap";
    e.Run(0.6f);
    EXPECT_EQ(e.count(), 0u);
}

TEST(render_Particles, GravityAndStartSpeedMoveParticlesAlongTheCone) {
    struct Case {
        const char* what;
        float angle;
        // Forward is +z, so a particle going backwards has a negative z velocity.
        bool anyBackwards;
    } cases[] = {{"a zero cone fires straight ahead", 0, false}, {"a full sphere goes every way", 180, true}};
    for (const Case& c : cases) {
        Emitter e;
        e.ps->Stop();
        e.ps->startSpeed = 2;
        e.ps->shapeAngle = c.angle;
        e.ps->startLifetime = 5;
        // With 200 directions spread over a full sphere, it is practically certain that some point
        // backwards.
        e.ps->Emit(200);
        e.Run(kStep);
        bool backwards = false;
        for (const Particle& p : e.sim.ParticlesOf(e.ps)) {
            EXPECT_NEAR(glm::length(p.velocity), 2, 1e-3) << c.what;
            if (p.velocity.z < 0) backwards = true;
            if (c.angle == 0) {
                EXPECT_NEAR(p.velocity.z, 2, 1e-3) << c.what;
            }
        }
        EXPECT_EQ(backwards, c.anyBackwards) << c.what;
    }
    // After one second of free fall the speed is 10 and the drop is half of 10, so 5. One step
    // changes the speed by 0.33, which the tolerance of 0.4 allows for.
    Emitter falling;
    falling.ps->Stop();
    falling.ps->startSpeed = 0;
    falling.ps->gravity = {0, -10, 0};
    falling.ps->startLifetime = 5;
    falling.ps->Emit(1);
    falling.Run(1);
    const Particle& p = falling.sim.ParticlesOf(falling.ps).front();
    EXPECT_NEAR(p.velocity.y, -10, 0.4);
    EXPECT_NEAR(p.position.y, -5, 0.4);
}

TEST(render_Particles, PrewarmedSystemsStartFullAndGoneSystemsTakeTheirParticles) {
    Emitter e;
    e.ps->prewarm = true;
    e.ps->emissionRate = 10;
    e.ps->startLifetime = 2;
    e.Run(kStep);
    // 10 a second times a lifetime of 2 is 20 after a single step, where an ordinary start would
    // have given one at most.
    EXPECT_NEAR(static_cast<double>(e.count()), 20, 2);
    e.engine.world().Destroy(e.ps->gameObject());
    e.engine.Tick(kStep);
    e.Run(kStep);
    EXPECT_EQ(e.sim.systemCount(), 0u);
}

TEST(render_Particles, LeavesTheGamesSeededRandomStreamAlone) {
    Engine quiet(Engine::Options{.seed = 42});
    // The reference: the first value that seed 42 gives when no particles have been simulated.
    const float expected = quiet.random().value();
    Emitter e;
    e.engine.random().InitState(42);
    e.ps->Emit(50);
    e.Run(1);
    // Compared exactly, since a single draw taken by the simulator would shift the stream and give
    // another number.
    EXPECT_EQ(e.engine.random().value(), expected);
}

TEST(render_Particles, ParticlesFadeInBrieflyAndOutAtTheEnd) {
    Particle p;
    p.color = {1, 1, 1, 1};
    p.lifetime = 1;
    // With a lifetime of 1 these ages are also fractions of the life: alpha is full by 0.2, half
    // at 0.85 and zero at the end.
    const float ages[] = {0, 0.2f, 0.5f, 0.85f, 1};
    const float alphas[] = {0, 1, 1, 0.5f, 0};
    for (int i = 0; i < 5; ++i) {
        p.age = ages[i];
        EXPECT_NEAR(p.DrawColor().a, alphas[i], 1e-3) << "age " << ages[i];
    }
}

TEST(render_Geometry, LineStripsFaceTheViewerAtTheirWidths) {
    Engine engine;
    auto* line = GameObject::Create("line")->AddComponent<LineRenderer>();
    line->SetPositions({{-1, 0, 10}, {0, 0, 10}, {1, 0, 10}});
    line->startWidth = 0.2f;
    line->endWidth = 0.1f;
    line->startColor = {1, 0, 0, 1};
    line->endColor = {0, 0, 1, 1};
    GeometryBatch out;
    AppendLineStrip(*line, Matrix4x4(1.0f), {{0, 0, 0}, {0, 0, 1}, false}, Color::white(), out);
    // Two vertices for each of the three points, and two triangles (six indices) for each of the
    // two segments.
    ASSERT_EQ(out.vertices.size(), 6u);
    EXPECT_EQ(out.indices.size(), 12u);
    // A line across the view widens up and down (towards neither the viewer nor along itself).
    EXPECT_NEAR(glm::length(out.vertices[0].position - out.vertices[1].position), 0.2f, 1e-4);
    EXPECT_NEAR(std::fabs(out.vertices[0].position.y - out.vertices[1].position.y), 0.2f, 1e-4);
    // Vertices 4 and 5 belong to the last point, which takes the end width.
    EXPECT_NEAR(glm::length(out.vertices[4].position - out.vertices[5].position), 0.1f, 1e-4);
    // Vertex 2 belongs to the middle point, halfway from red to blue.
    EXPECT_NEAR(out.vertices[2].color.r, 0.5f, 1e-4) << "colour runs along the length";

    // Local points follow the object unless the line is in world space.
    line->useWorldSpace = false;
    // Appending adds to what the batch holds, so without this the first vertices would still be
    // those of the earlier strip.
    out.Clear();
    AppendLineStrip(*line, glm::translate(Matrix4x4(1.0f), Vector3(0, 5, 0)), {{0, 0, 0}, {0, 0, 1}, false},
                    Color::white(), out);
    // The mean of the pair is the line's own centre, free of its width: local y 0 moved up by 5.
    EXPECT_NEAR(0.5f * (out.vertices[0].position.y + out.vertices[1].position.y), 5, 1e-4);

    // A single point has no direction to widen across, so nothing is drawn.
    line->positionCount(1);
    out.Clear();
    AppendLineStrip(*line, Matrix4x4(1.0f), {{0, 0, 0}, {0, 0, 1}, false}, Color::white(), out);
    EXPECT_TRUE(out.vertices.empty());
}

TEST(render_Geometry, SpritesAreAHundredPixelsPerUnitAroundTheirPivot) {
    auto texture = std::make_shared<Texture>("sheet", 256, 128);
    Sprite sprite("icon", texture, {64, 0, 128, 64}, {0, 0.5f});
    GeometryBatch out;
    AppendSpriteQuad(sprite, Color::white(), out);
    ASSERT_EQ(out.vertices.size(), 4u);
    // 128 x 64 pixels: 1.28 x 0.64 units, pivot on the left edge's middle.
    EXPECT_NEAR(out.vertices[0].position.x, 0, 1e-5);
    EXPECT_NEAR(out.vertices[0].position.y, -0.32f, 1e-5);
    EXPECT_NEAR(out.vertices[2].position.x, 1.28f, 1e-5);
    EXPECT_NEAR(out.vertices[2].position.y, 0.32f, 1e-5);
    // The rectangle starts at pixel 64 and is 128 wide on a 256 pixel sheet: 64/256 = 0.25 and
    // 192/256 = 0.75. Its height gives 64/128 = 0.5.
    EXPECT_NEAR(out.vertices[0].uv.x, 0.25f, 1e-5);
    EXPECT_NEAR(out.vertices[2].uv.x, 0.75f, 1e-5);
    EXPECT_NEAR(out.vertices[2].uv.y, 0.5f, 1e-5);
}

TEST(render_Geometry, BillboardsDrawFarthestFirst) {
    // The depths 2, 9 and 5 are in neither rising nor falling order, so keeping or reversing the
    // input order would fail.
    std::vector<Particle> particles(3);
    particles[0].position = {0, 0, 2};
    particles[1].position = {0, 0, 9};
    particles[2].position = {0, 0, 5};
    GeometryBatch out;
    AppendBillboards(particles, {{0, 0, 0}, {0, 0, 1}, false}, {1, 0, 0}, {0, 1, 0}, out);
    ASSERT_EQ(out.vertices.size(), 12u);
    // Each particle has four vertices, so 0, 4 and 8 start the quads. The right and up axes have
    // no z part, so every corner keeps its particle's depth.
    EXPECT_NEAR(out.vertices[0].position.z, 9, 1e-5);
    EXPECT_NEAR(out.vertices[4].position.z, 5, 1e-5);
    EXPECT_NEAR(out.vertices[8].position.z, 2, 1e-5);
}
