// The round target's procedural mesh, checked by its geometry: which area each ring's
// faces cover, which way every triangle faces, where the value labels sit and which atlas
// cell each one shows.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/core/Core.h"
#include "support/NearVector.h"
#include "targets/RoundTargetRenderer.h"
#include "targets/ShootingTarget.h"

using namespace vantor;

namespace {

constexpr float kPi = 3.14159265358979f;
// Tolerance for positions and texture coordinates. Colour and depth tests use tighter bounds of
// their own, because they tell classes of vertex apart rather than measure a result.
constexpr float kEps = 1e-4f;

// Ring i's face colour and label colour, distinct per ring so a vertex tells its ring.
Color FaceColor(int i) { return {0.05f * static_cast<float>(i + 1), 0.5f, 0.25f, 1}; }
Color FontColor(int i) { return {0, 0.25f, 0.05f * static_cast<float>(i + 1), 1}; }

// The shape of one test target. The constructor lets a case table leave out the last two
// arguments: the font size is then 1 and every label is shown.
struct Look {
    Look(std::vector<int> values_, float radius_, float roundValue_, int sampling_, float fontSize_ = 1,
         std::vector<bool> shown_ = {})
        : values(std::move(values_)), radius(radius_), roundValue(roundValue_), sampling(sampling_), fontSize(fontSize_),
          shown(std::move(shown_)) {}
    std::vector<int> values;  // ring values from the centre outwards
    float radius;
    // Share of a full turn that the target spans, so 0.5 is a half circle. It also scales the
    // angle of one segment.
    float roundValue;
    // Number of equal steps the span is divided into: 36 steps over a half circle are 5 degrees
    // each. A partial circle draws one segment fewer than this.
    int sampling;
    // Label size relative to the ring width: at 1 a label's square is exactly as wide as its ring,
    // at 1.5 it overlaps the neighbours.
    float fontSize;
    std::vector<bool> shown;  // empty: every label shown
};

// Turns a look into a target but builds no mesh; that waits for RestMesh or the first frame.
// Colours follow a ring's position, not its value, so checks can get from a vertex colour back to
// the ring index.
ShootingTarget* MakeTarget(const Look& look) {
    GameObject* go = GameObject::Create("target");
    auto* t = go->AddComponent<ShootingTarget>();
    t->targetType = ShootingTargetType::Ring;
    for (std::size_t i = 0; i < look.values.size(); ++i) {
        ShootingTarget::RingData r;
        r.ring = look.values[i];
        r.color = FaceColor(static_cast<int>(i));
        r.fontColor = FontColor(static_cast<int>(i));
        // An empty list short-circuits to shown. A list that isn't empty needs an entry for each
        // value, since it is indexed without a bounds check.
        r.showRing = look.shown.empty() || look.shown[i];
        t->ringDatas.push_back(r);
    }
    t->targetRadius = look.radius;
    t->roundValue = look.roundValue;
    t->sampling = look.sampling;
    t->fontSize = look.fontSize;
    t->roundMaterial = std::make_shared<Material>("rings");
    return t;
}

// Hangs the renderer on a child of the target and leaves its shootingTarget unset. The caller
// either passes the target to RestMesh or assigns the field before a frame runs.
RoundTargetRenderer* AddRenderer(ShootingTarget* t) {
    GameObject* child = Engine::current().world().CreateGameObject("RoundTargetRenderer", t->transform());
    return child->AddComponent<RoundTargetRenderer>();
}

// Inverse of FaceColor. Neighbouring rings differ by 0.05 in red, so a tolerance of 1e-5 can't
// confuse them, and the exact green of 0.5 keeps out label colours, whose green is 0.25. Returns
// -1 when nothing matches.
int RingOfFace(Color c) {
    for (int i = 0; i < 64; ++i)
        if (std::abs(c.r - FaceColor(i).r) < 1e-5f && c.g == 0.5f) return i;
    return -1;
}

// Signed area in the x-y plane as the shooter sees it (x right, y up); clockwise is negative.
float SignedArea(Vector3 a, Vector3 b, Vector3 c) {
    // Half the cross product of two edges. Going from (0, 0) up to (0, 1) and then to (1, 0) turns
    // clockwise and gives -0.5.
    return 0.5f * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
}

// Angle from the top, turning counter-clockwise, in degrees 0..360.
float AngleFromTop(Vector3 p) {
    // Negating x and swapping the arguments moves zero to the top: (-1, 0) gives 90, while (1, 0)
    // gives -90 and becomes 270 below.
    float a = std::atan2(-p.x, p.y) * 180.0f / kPi;
    // The small margin keeps a top vertex with a rounding error just below zero at about 0.
    // Wrapped to almost 360, it would spoil the widest angle measured for a sector.
    if (a < -1e-3f) a += 360;
    return a;
}

// Depth alone separates labels from faces, so the two predicates work only while kLabelDepth
// differs clearly from zero.
bool IsLabelVertex(Vector3 p) { return std::abs(p.z - RoundTargetRenderer::kLabelDepth) < 1e-6f; }
bool IsFaceVertex(Vector3 p) { return std::abs(p.z) < 1e-6f; }

// Falls back to a shared empty mesh when the renderer has no filter or no mesh, so a failed build
// ends in a test failure instead of a null dereference.
const Mesh& MeshOf(RoundTargetRenderer* r) {
    static const Mesh none;
    return r->meshFilter && r->meshFilter->mesh() ? *r->meshFilter->mesh() : none;
}

// Gives each test its own engine, which must exist before AddRenderer asks for the current one.
// The maths tests call static functions only and do without it.
struct RoundTargetRendererTest : ::testing::Test {
    Engine engine;
};

// The atlas is read as an 8 by 8 grid of cells 0.125 wide, with the numbers in its right half,
// four to a row, counted from the bottom. Value 23 has 22 before it: row 5, column 2, hence left
// 0.5 + 0.25 = 0.75 and bottom 0.625.
TEST(RoundTargetRendererMath, NumberCellsFollowTheAtlasRowsAndColumns) {
    const struct Case {
        int value;
        float left, bottom;  // of the cell
    } cases[] = {
        {1, 0.5f, 0},        {2, 0.625f, 0},      {4, 0.875f, 0},      {5, 0.5f, 0.125f},   {8, 0.875f, 0.125f},
        {10, 0.625f, 0.25f}, {12, 0.875f, 0.25f}, {17, 0.5f, 0.5f},    {23, 0.75f, 0.625f}, {29, 0.5f, 0.875f},
        {32, 0.875f, 0.875f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto uv = RoundTargetRenderer::GetNumberUvs(c.value);
        const float right = c.left + 0.125f, top = c.bottom + 0.125f;
        // Corners come row by row, not round the square. The label test reads its vertices A, B, C
        // and D in this same order.
        EXPECT_NEAR(uv[0].x, c.left, kEps);  // top-left
        EXPECT_NEAR(uv[0].y, top, kEps);
        EXPECT_NEAR(uv[1].x, right, kEps);  // top-right
        EXPECT_NEAR(uv[1].y, top, kEps);
        EXPECT_NEAR(uv[2].x, c.left, kEps);  // bottom-left
        EXPECT_NEAR(uv[2].y, c.bottom, kEps);
        EXPECT_NEAR(uv[3].x, right, kEps);  // bottom-right
        EXPECT_NEAR(uv[3].y, c.bottom, kEps);
    }
    // The 32 values tile the right half of the atlas exactly: no cell twice, none outside.
    std::set<std::pair<int, int>> cells;
    for (int v = 1; v <= 32; ++v) {
        const auto uv = RoundTargetRenderer::GetNumberUvs(v);
        EXPECT_GE(uv[2].x, 0.5f - kEps) << v;
        EXPECT_LE(uv[1].x, 1.0f + kEps) << v;
        EXPECT_GE(uv[2].y, -kEps) << v;
        EXPECT_LE(uv[0].y, 1.0f + kEps) << v;
        // Multiplying by 8 turns the bottom-left corner into whole cell numbers, and rounding
        // removes float noise so that the set can compare exactly. Value 23 becomes (6, 5).
        cells.insert({static_cast<int>(std::lround(uv[2].x * 8)), static_cast<int>(std::lround(uv[2].y * 8))});
    }
    // The half holds 4 by 8 cells, so 32 different ones inside its bounds leave none empty.
    EXPECT_EQ(cells.size(), 32u);
}

// The vector from start to end sets the radius and the direction at t 0; v is the share of a
// circle and t the share of that arc, so the turn is v * t * 360 degrees. With v 0.5 and t 35/36
// that is 175 degrees, the last vertex of a half circle cut into 36.
TEST(RoundTargetRendererMath, CircularPointsTurnCounterClockwiseAboutTheStart) {
    const struct Case {
        Vector2 start, end;
        float v, t;
        Vector3 expected;
    } cases[] = {
        {{0, 0}, {0, 1}, 1, 0, {0, 1, 0}},
        {{0, 0}, {0, 1}, 1, 0.25f, {-1, 0, 0}},
        {{0, 0}, {0, 1}, 1, 0.5f, {0, -1, 0}},
        {{0, 0}, {0, 1}, 1, 0.75f, {1, 0, 0}},
        {{0, 0}, {0, 1}, 1, 1, {0, 1, 0}},
        {{0, 0}, {0, 2}, 0.5f, 0.5f, {-2, 0, 0}},  // a half circle's midpoint is a quarter turn
        {{0, 0}, {0, 1}, 0.5f, 35.0f / 36, {-std::sin(175 * kPi / 180), std::cos(175 * kPi / 180), 0}},
        {{1, 2}, {3, 2}, 1, 0.5f, {-1, 2, 0}},
        {{1, 2}, {3, 2}, 0.25f, 1, {1, 4, 0}},
        {{-1, -1}, {0, 0}, 1, 0.125f, {-1, -1 + std::sqrt(2.0f), 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v " << c.v << " t " << c.t << " from (" << c.start.x << ", " << c.start.y << ")");
        EXPECT_TRUE(Near(RoundTargetRenderer::GetCircularPointAtTime(c.start, c.end, c.v, c.t), c.expected, 1e-5f));
    }
}

struct FaceCase {
    const char* what;
    Look look;
    // Equals the sampling for a full circle and one less for a partial one, which has no closing
    // segment.
    int segments;  // drawn per ring
};

// Sorts the face triangles by ring through their vertex colour, checks that every corner lies on
// one of the ring's two edges, then compares the summed area and the triangle count per ring with
// the exact polygon. A missing segment shows up in both totals.
TEST_F(RoundTargetRendererTest, RingFacesCoverEachRingsAnnulusAndNothingElse) {
    const FaceCase cases[] = {
        {"ten full rings", {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, 1, 36}, 36},
        {"a half circle: no closing segment", {{10, 8, 6, 4, 2}, 0.8f, 0.5f, 36}, 35},
        {"a single disc", {{7}, 2, 1, 8}, 8},
        {"a quarter sector", {{20, 15, 10}, 0.45f, 0.25f, 12}, 11},
        {"a coarse triangle target", {{3, 2}, 1.5f, 1, 3}, 3},
    };
    for (const FaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ShootingTarget* t = MakeTarget(c.look);
        RoundTargetRenderer* r = AddRenderer(t);
        r->RestMesh(t);
        const Mesh& m = MeshOf(r);
        ASSERT_TRUE(m.IsValid());
        // The loop below indexes uv and colors with vertex numbers, so a size mismatch has to stop
        // the test here.
        ASSERT_EQ(m.uv.size(), m.vertices.size());
        ASSERT_EQ(m.colors.size(), m.vertices.size());

        const int n = static_cast<int>(c.look.values.size());
        // R(k) is the inner radius of ring k and the outer radius of ring k - 1. With five rings
        // and radius 0.8, R(1) is 0.16; R(0) is the centre.
        auto R = [&](int k) { return static_cast<float>(k) / static_cast<float>(n) * c.look.radius; };
        const float step = c.look.roundValue * 2 * kPi / static_cast<float>(c.look.sampling);
        std::map<int, float> area;  // by ring
        std::map<int, int> triangles;
        float widest = 0;
        for (std::size_t k = 0; k < m.triangles.size(); k += 3) {
            const int idx[3] = {m.triangles[k], m.triangles[k + 1], m.triangles[k + 2]};
            // Labels are told by their first corner and skipped. The assertion on each corner
            // further down makes sure no triangle mixes the two depths.
            if (!IsFaceVertex(m.vertices[static_cast<std::size_t>(idx[0])])) continue;
            const int ring = RingOfFace(m.colors[static_cast<std::size_t>(idx[0])]);
            ASSERT_GE(ring, 0);
            ASSERT_LT(ring, n);
            bool touchesInner = false, touchesOuter = false;
            for (int i : idx) {
                const auto v = static_cast<std::size_t>(i);
                const Vector3 p = m.vertices[v];
                ASSERT_TRUE(IsFaceVertex(p)) << "a face triangle lies wholly on the face";
                EXPECT_EQ(RingOfFace(m.colors[v]), ring) << "one colour per ring face";
                const float radius = std::hypot(p.x, p.y);
                const bool outer = std::abs(radius - R(ring + 1)) < kEps;
                // For ring 0 the inner radius is zero, so the centre point counts as an inner
                // edge.
                const bool inner = std::abs(radius - R(ring)) < kEps;
                ASSERT_TRUE(outer || inner) << "ring " << ring << " has a vertex at radius " << radius;
                // Outer edges sample the top of the face strip, inner edges and the centre its bottom.
                EXPECT_NEAR(m.uv[v].y, outer ? 1.0f : 0.0f, kEps);
                EXPECT_GE(m.uv[v].x, -kEps);
                EXPECT_LE(m.uv[v].x, RoundTargetRenderer::kFaceStripRight + kEps);
                touchesInner |= inner;
                touchesOuter |= outer;
                // The centre point has no direction, so it is left out of the angle.
                if (radius > kEps) widest = std::max(widest, AngleFromTop(p));
            }
            EXPECT_TRUE(touchesInner && touchesOuter) << "a face spans its ring from edge to edge";
            // Unsigned, because clockwise triangles have a negative area; the winding itself is
            // checked in the next test.
            area[ring] += std::abs(SignedArea(m.vertices[static_cast<std::size_t>(idx[0])],
                                              m.vertices[static_cast<std::size_t>(idx[1])],
                                              m.vertices[static_cast<std::size_t>(idx[2])]));
            ++triangles[ring];
        }
        for (int ring = 0; ring < n; ++ring) {
            SCOPED_TRACE(ring);
            // The polygonal annulus: `segments` slices of angle `step` between the two radii.
            const float expected = static_cast<float>(c.segments) * 0.5f *
                                   (R(ring + 1) * R(ring + 1) - R(ring) * R(ring)) * std::sin(step);
            // One slice is the outer triangle minus the inner one, each half its radius squared
            // times the sine of the step. The single disc of radius 2 with 8 segments gives 8 *
            // 0.5 * 4 * sin 45, about 11.31, below the true circle's 12.57.
            EXPECT_NEAR(area[ring], expected, 1e-4f * std::max(1.0f, expected));
            // In the centre ring a segment shrinks to one triangle; elsewhere it is a quad of two.
            // Ten full rings give 36 for the centre and 72 for each other ring.
            EXPECT_EQ(triangles[ring], c.segments * (ring == 0 ? 1 : 2));
        }
        // A half circle at sampling 36 ends at 35 * 5 = 175 degrees, not at 180.
        const float span = c.look.roundValue < 1 ? static_cast<float>(c.segments) * step * 180 / kPi : 360;
        // A vertex that closes a full circle reads as 0 again, so only a lower bound holds there:
        // with 36 segments the widest angle must reach 350.
        if (c.look.roundValue < 1)
            EXPECT_NEAR(widest, span, 1e-2f) << "the sector ends at its last drawn segment";
        else
            EXPECT_GT(widest, 360 - step * 180 / kPi - 1e-2f) << "a full circle reaches all the way round";
    }
}

TEST_F(RoundTargetRendererTest, EveryTriangleFacesTheShooterWithNormalsTowardsMinusZ) {
    const Look looks[] = {
        {{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 1, 1, 36, 1.8f},
        {{10, 8, 6}, 0.6f, 0.5f, 20, 1},
        {{5}, 1, 1, 4, 0.5f},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.values.size());
        ShootingTarget* t = MakeTarget(look);
        RoundTargetRenderer* r = AddRenderer(t);
        r->RestMesh(t);
        const Mesh& m = MeshOf(r);
        ASSERT_FALSE(m.triangles.empty());
        for (std::size_t k = 0; k < m.triangles.size(); k += 3) {
            const Vector3 a = m.vertices[static_cast<std::size_t>(m.triangles[k])];
            const Vector3 b = m.vertices[static_cast<std::size_t>(m.triangles[k + 1])];
            const Vector3 c = m.vertices[static_cast<std::size_t>(m.triangles[k + 2])];
            // The bound lies slightly below zero, so a triangle collapsed to a line fails as well
            // as one wound the wrong way.
            EXPECT_LT(SignedArea(a, b, c), -1e-7f) << "triangle " << k / 3 << " is not clockwise seen from -z";
        }
        ASSERT_EQ(m.normals.size(), m.vertices.size());
        for (const Vector3 normal : m.normals) EXPECT_EQ(normal, Vector3(0, 0, -1));
        EXPECT_EQ(r->meshRenderer->sharedMaterial(), t->roundMaterial);
        // RestMesh remembers its argument as the stored target, which is what a later null call
        // must leave alone.
        EXPECT_EQ(r->shootingTarget.get(), t);
    }
}

// Finds labels by depth, reads them in blocks of four vertices and compares their order with the
// expected ring list. The centre ring has one upright label; every other ring has four, at the
// top, left, right and bottom. Values outside 1 to 32 have no atlas cell and so no label.
TEST_F(RoundTargetRendererTest, LabelsSitMidRingTurnedOutwardsWithTheirValuesCell) {
    const struct Case {
        const char* what;
        Look look;
        std::vector<int> labelled;  // ring index of each label, in order
    } cases[] = {
        {"every label", {{10, 9, 8}, 0.9f, 1, 36, 1.5f}, {0, 1, 1, 1, 1, 2, 2, 2, 2}},
        {"the centre hidden", {{10, 9, 8}, 0.9f, 1, 36, 1, {false, true, true}}, {1, 1, 1, 1, 2, 2, 2, 2}},
        {"only the centre", {{12, 9, 8}, 1.2f, 1, 36, 1, {true, false, false}}, {0}},
        {"none", {{10, 9}, 1, 1, 36, 1, {false, false}}, {}},
        {"values the atlas lacks get none", {{0, 33, 32}, 0.6f, 0.5f, 36, 1}, {2, 2, 2, 2}},
        {"a sector keeps all four per ring", {{1, 2}, 1, 0.25f, 12, 0.8f}, {0, 1, 1, 1, 1}},
    };
    // Where the glyph's top points for the four labels of a ring, in order.
    const Vector2 outward[4] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShootingTarget* t = MakeTarget(c.look);
        RoundTargetRenderer* r = AddRenderer(t);
        r->RestMesh(t);
        const Mesh& m = MeshOf(r);
        std::vector<std::size_t> firsts;  // each label's first vertex
        for (std::size_t v = 0; v < m.vertices.size(); ++v)
            if (IsLabelVertex(m.vertices[v])) {
                // Alignment is counted from the first label vertex, so the number of face vertices
                // in front does not matter.
                ASSERT_EQ((v - (firsts.empty() ? v : firsts.front())) % 4, 0u) << "labels are blocks of four";
                firsts.push_back(v);
                // Together with the loop's own increment this moves on to the next block of four.
                v += 3;
            }
        // Must hold before the loop below, which uses the label number to index the expected list.
        ASSERT_EQ(firsts.size(), c.labelled.size());

        // Ring width, then half the side of a label. Radius 0.9 with three rings and font size 1.5
        // gives w 0.3 and h 0.225, so a square of side 0.45.
        const float w = c.look.radius / static_cast<float>(c.look.values.size());
        const float h = c.look.fontSize * w / 2;
        int perRing = 0;
        for (std::size_t l = 0; l < firsts.size(); ++l) {
            SCOPED_TRACE(testing::Message() << "label " << l);
            const int ring = c.labelled[l];
            // Counts labels within one ring and restarts at 0 when the ring changes; the result
            // picks the expected direction from outward, so a ring may have at most four.
            perRing = l > 0 && c.labelled[l - 1] == ring ? perRing + 1 : 0;
            const std::size_t v = firsts[l];
            const Vector2 A{m.vertices[v].x, m.vertices[v].y}, B{m.vertices[v + 1].x, m.vertices[v + 1].y},
                C{m.vertices[v + 2].x, m.vertices[v + 2].y}, D{m.vertices[v + 3].x, m.vertices[v + 3].y};
            for (std::size_t k = 0; k < 4; ++k) {
                EXPECT_TRUE(IsLabelVertex(m.vertices[v + k])) << "in front of the faces";
                EXPECT_EQ(m.colors[v + k], FontColor(ring));
            }
            const auto cell = RoundTargetRenderer::GetNumberUvs(c.look.values[static_cast<std::size_t>(ring)]);
            // Compared exactly: the label is expected to carry the very values that GetNumberUvs
            // returns, corner by corner.
            for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(m.uv[v + k], cell[k]) << "corner " << k;

            const Vector2 centre = (A + B + C + D) / 4.0f;
            // Points from the middle of the bottom edge to the middle of the top edge, so it
            // follows the glyph and not the screen.
            const Vector2 up = glm::normalize((A + B) / 2.0f - (C + D) / 2.0f);
            const Vector2 right = glm::normalize(B - A);
            const Vector2 expectedUp = ring == 0 ? Vector2{0, 1} : outward[perRing];
            // Half a ring width past the inner edge: ring 1 of width 0.3 puts its labels 0.45 from
            // the centre.
            EXPECT_NEAR(glm::length(centre - expectedUp * (ring == 0 ? 0.0f : w * (static_cast<float>(ring) + 0.5f))), 0,
                        kEps);
            EXPECT_NEAR(glm::length(up - expectedUp), 0, kEps) << "the top points away from the centre";
            // Not mirrored: the glyph's right is its top turned a quarter clockwise.
            EXPECT_NEAR(glm::length(right - Vector2{up.y, -up.x}), 0, kEps);
            EXPECT_NEAR(glm::distance(A, B), 2 * h, kEps);
            EXPECT_NEAR(glm::distance(A, C), 2 * h, kEps);
            EXPECT_NEAR(glm::distance(B, D), 2 * h, kEps);
        }

        // Two triangles per label, using its own corners only and covering its square.
        std::map<std::size_t, float> covered;
        for (std::size_t k = 0; k < m.triangles.size(); k += 3) {
            const auto a = static_cast<std::size_t>(m.triangles[k]);
            if (!IsLabelVertex(m.vertices[a])) continue;
            // Rounds a vertex number down to the start of its block: with labels from vertex 10
            // on, vertex 16 belongs to the block starting at 14. The first label exists here,
            // because this vertex is one.
            const std::size_t first = a - (a - firsts.front()) % 4;
            for (std::size_t j = 1; j < 3; ++j) {
                const auto b = static_cast<std::size_t>(m.triangles[k + j]);
                EXPECT_TRUE(b >= first && b < first + 4) << "a label triangle reaches outside its label";
            }
            covered[first] += std::abs(SignedArea(m.vertices[a], m.vertices[static_cast<std::size_t>(m.triangles[k + 1])],
                                                  m.vertices[static_cast<std::size_t>(m.triangles[k + 2])]));
        }
        EXPECT_EQ(covered.size(), firsts.size());
        // The square has side 2h, so two triangles that cover it add up to 4 * h * h.
        for (const auto& [first, a] : covered) EXPECT_NEAR(a, 4 * h * h, kEps) << "label at vertex " << first;
    }
}

TEST_F(RoundTargetRendererTest, ARebuildReusesTheMeshAndComponents) {
    ShootingTarget* t = MakeTarget({{10, 9, 8, 7}, 1, 1, 36});
    RoundTargetRenderer* r = AddRenderer(t);
    r->RestMesh(t);
    const std::shared_ptr<Mesh> first = r->meshFilter->mesh();
    ASSERT_NE(first, nullptr);
    // Size and version are copied out now, because the rebuild changes this same mesh object and
    // would overwrite both.
    const std::size_t before = first->vertices.size();
    const std::uint64_t version = first->version;

    // The designer trims the target to two rings on a half circle with coarser segments.
    t->ringDatas.resize(2);
    t->roundValue = 0.5f;
    t->sampling = 10;
    r->RestMesh(t);
    EXPECT_EQ(r->meshFilter->mesh(), first) << "rebuilt in place";
    EXPECT_GT(first->version, version) << "the renderer must upload again";
    EXPECT_LT(first->vertices.size(), before);
    // Nine segments: 3 vertices for the centre ring and 4 for the outer one; labels 1 + 4.
    EXPECT_EQ(first->vertices.size(), 9u * (3 + 4) + 5u * 4);
    // Per segment one triangle for the centre ring and two for the outer one, plus two per label:
    // 27 + 10 = 37 triangles, 111 indices.
    EXPECT_EQ(first->triangles.size(), 3u * (9 * 3 + 5 * 2));
    EXPECT_EQ(first->normals.size(), first->vertices.size());
    // Counts the components, since a rebuild that added a second filter or renderer would leave
    // the mesh checks above untouched.
    EXPECT_EQ(r->gameObject()->GetComponents<MeshFilter>().size(), 1u);
    EXPECT_EQ(r->gameObject()->GetComponents<MeshRenderer>().size(), 1u);

    // A new material reaches the renderer on the next rebuild.
    t->roundMaterial = std::make_shared<Material>("other");
    r->RestMesh(t);
    EXPECT_EQ(r->meshRenderer->sharedMaterial(), t->roundMaterial);
}

TEST_F(RoundTargetRendererTest, ANullTargetChangesNothing) {
    GameObject* loose = GameObject::Create("loose");
    auto* fresh = loose->AddComponent<RoundTargetRenderer>();
    fresh->RestMesh(nullptr);
    EXPECT_EQ(loose->GetComponent<MeshFilter>(), nullptr) << "nothing added for nothing to draw";
    EXPECT_EQ(loose->GetComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(fresh->shootingTarget.get(), nullptr);

    ShootingTarget* t = MakeTarget({{10, 5}, 1, 1, 12});
    RoundTargetRenderer* r = AddRenderer(t);
    r->RestMesh(t);
    // A copy, not a reference: the mesh is rebuilt in place, so a reference would compare it with
    // itself.
    const std::vector<Vector3> drawn = r->meshFilter->mesh()->vertices;
    r->RestMesh(nullptr);
    EXPECT_EQ(r->shootingTarget.get(), t) << "the last target is kept";
    EXPECT_EQ(r->meshFilter->mesh()->vertices, drawn);
    engine.Tick(1.0 / 30);  // the first frame of a renderer without a target is quiet too
    EXPECT_EQ(loose->GetComponent<MeshFilter>(), nullptr);
}

TEST_F(RoundTargetRendererTest, TheFirstFrameBuildsFromTheStoredTarget) {
    ShootingTarget* t = MakeTarget({{10, 9, 8}, 0.9f, 1, 24});
    RoundTargetRenderer* r = AddRenderer(t);
    r->shootingTarget = t;  // as a copied scene object arrives: linked, not built
    // Assigning the target alone creates nothing; the filter appears during the first frame.
    EXPECT_EQ(r->meshFilter, nullptr);
    engine.Tick(1.0 / 30);
    ASSERT_NE(r->meshFilter, nullptr);
    ASSERT_NE(r->meshFilter->mesh(), nullptr);
    // 24 segments of 3 + 4 + 4 vertices, and 1 + 4 + 4 labels of four.
    EXPECT_EQ(r->meshFilter->mesh()->vertices.size(), 24u * 11 + 9u * 4);
    EXPECT_EQ(r->meshRenderer->sharedMaterial(), t->roundMaterial);
}

}  // namespace
