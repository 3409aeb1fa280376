/*
 * Exercises Bezier evaluation, path sampling, length measuring, the point list, handles and line
 * drawing against values that can be worked out by hand. Most tests build a path of child points
 * under a curve object, either through the fixture's helpers or with AddPoint, and compare world
 * positions within one tolerance. Corner points and handles lying on the line keep the segments
 * straight, so lengths and shares of the path are simple numbers. Where a result depends on
 * per-frame work, the test advances the engine itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/Zarn_BezierCurve.h"
#include "framework/Zarn_BezierCurveLineRender.h"
#include "framework/Zarn_BezierPoint.h"
#include "framework/Zarn_BezierTools.h"
#include "platform/core/Core.h"
#include "platform/core/Renderers.h"

using namespace vantor;

namespace {

// Absolute tolerance in world units, used for coordinates and path lengths alike; it suits the
// paths here, which are at most a few tens of units long.
constexpr float kEps = 1e-3f;

// Compares axis by axis without stopping, so one failure still reports the other axes. Failures
// are reported from inside this helper, so a looping caller needs a message or a SCOPED_TRACE to
// show which case broke.
void ExpectNear(Vector3 got, Vector3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, kEps) << what;
    EXPECT_NEAR(got.y, want.y, kEps) << what;
    EXPECT_NEAR(got.z, want.z, kEps) << what;
}

struct PathFixture : ::testing::Test {
    Engine engine;

    // A path through world points; corner points make straight segments.
    Zarn_BezierCurve* MakePath(const std::vector<Vector3>& points, bool closed,
                               Zarn_BezierPoint::PointType type = Zarn_BezierPoint::PointType::None) {
        auto* curve = GameObject::Create("path")->AddComponent<Zarn_BezierCurve>();
        for (Vector3 p : points) {
            Zarn_BezierPoint* point = curve->AddPoint();
            point->transform()->position(p);
            point->m_type = type;
        }
        curve->m_isClose = closed;
        // The type and the closed flag were written straight to the fields, not through type() and
        // isClose(), so the curve is told once here that its cached state may be out of date.
        curve->IsChange();
        return curve;
    }

    // Two smooth points ten units apart along x; their default handles lie on the line.
    Zarn_BezierCurve* StraightTen() {
        // The default handles sit 0.1 to either side of a point along its own x axis. The inner
        // control points are therefore at x = 0.1 and x = 9.9, and the curve stays on the axis
        // with length 10.
        return MakePath({{0, 0, 0}, {10, 0, 0}}, false, Zarn_BezierPoint::PointType::Smooth);
    }
};

// Left open this is three sides and length 30; closed it is four sides and length 40. The same t
// therefore lands elsewhere: 0.5 is (10, 5, 0) on the open path and the corner (10, 10, 0) on the
// closed one.
const std::vector<Vector3> kSquare = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}};

}  // namespace

TEST(BezierTools, EvaluatesLinearQuadraticAndCubic) {
    using T = Zarn_BezierTools;
    // A quarter of the way to (2, 4, 0) is (0.5, 1, 0).
    ExpectNear(T::GetBezierCurvePoint({0, 0, 0}, {2, 4, 0}, 0.25f), {0.5f, 1, 0});
    // At t = 0.5 the quadratic weights are 1/4, 1/2, 1/4, so the middle control point pulls y up
    // to half of its 2.
    ExpectNear(T::GetBezierCurvePoint({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), {1, 1, 0});
    const Vector3 a{0, 0, 0}, b{0, 1, 0}, c{1, 1, 0}, d{1, 0, 0};
    // The cubic weights at t = 0.5 are 1/8, 3/8, 3/8, 1/8: x is 3/8 + 1/8 = 0.5 and y is 3/8 + 3/8
    // = 0.75.
    ExpectNear(T::GetBezierCurvePoint(a, b, c, d, 0.5f), {0.5f, 0.75f, 0});
    ExpectNear(T::GetBezierCurvePoint(a, b, c, d, 0), a);
    ExpectNear(T::GetBezierCurvePoint(a, b, c, d, 1), d);
}

// A closed path drops whole turns, so 1.125 and -0.875 both mean 0.125, and 1.0 is the start
// again. An open path clamps instead: above 1 it stays at the last point, below 0 at the first.
TEST_F(PathFixture, GetPointInCurveWrapsAClosedPathAndHoldsAnOpenOne) {
    struct Case {
        bool closed;
        float t;
        Vector3 want;
    };
    // Square of side 10: each side is an equal share of the path; mid-side points are exact.
    const std::vector<Case> cases = {
        {true, 0.125f, {5, 0, 0}},    {true, 1.125f, {5, 0, 0}},    {true, -0.875f, {5, 0, 0}},
        {true, 1.25f, {10, 0, 0}},    {true, 0.625f, {5, 10, 0}},   {true, 0.875f, {0, 5, 0}},
        {true, 1.0f, {0, 0, 0}},      {false, 1.25f, {0, 10, 0}},   {false, 1.0f, {0, 10, 0}},
        {false, -0.5f, {0, 0, 0}},    {false, 0.5f, {10, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.closed ? "closed t=" : "open t=") + std::to_string(c.t));
        Zarn_BezierCurve* path = MakePath(kSquare, c.closed);
        ExpectNear(path->GetPointInCurve(c.t), c.want);
    }
    Zarn_BezierCurve* closed = MakePath(kSquare, true);
    ExpectNear(closed->GetPointInCurve(1.25f), closed->GetPointInCurve(0.25f));
}

// t picks a distance along the whole path, and what is left inside the segment becomes u. On the
// open path of length 8, t = 0.5 is distance 4, which is 2 into the side of 6, so u = 1/3. With
// both handles on their corners the far end weighs 3u² - 2u³ = 7/27, giving y of about 1.56 rather
// than 2. On the closed path of length 16, t = 0.75 is distance 12, again 2 into a side of 6.
TEST_F(PathFixture, ParameterIsSharedOutBySegmentLength) {
    // Inside a corner-to-corner segment the plain cubic parameter u puts the point at
    // smoothstep(u) of the way, not at u: the path is not re-spaced by length inside a segment.
    auto corner = [](Vector3 a, Vector3 b, float u) { return a + (b - a) * (3 * u * u - 2 * u * u * u); };
    struct Case {
        const char* name;
        bool closed;
        float t;
        Vector3 want;
    };
    // Open: sides 2 then 6, shares 0.25 and 0.75. Closed 2 x 6 rectangle: shares 1/8, 3/8, 1/8, 3/8.
    // Had every segment been given an equal share, none of these would land where they do.
    const std::vector<Case> cases = {
        {"middle of the short side", false, 0.125f, {1, 0, 0}},
        {"the short side's end", false, 0.25f, {2, 0, 0}},
        {"a third into the long side", false, 0.5f, corner({2, 0, 0}, {2, 6, 0}, 1.0f / 3)},
        {"closed: middle of the first long side", true, 0.3125f, {2, 3, 0}},
        {"closed: a third into the way back", true, 0.75f, corner({0, 6, 0}, {0, 0, 0}, 1.0f / 3)},
        // Below -1 the whole turns are dropped first: -1.25 is 0.75, -2.6875 is 0.3125.
        {"closed: -1.25 wraps to 0.75", true, -1.25f, corner({0, 6, 0}, {0, 0, 0}, 1.0f / 3)},
        {"closed: -2.6875 wraps to 0.3125", true, -2.6875f, {2, 3, 0}},
        {"closed: -0.25 wraps to 0.75", true, -0.25f, corner({0, 6, 0}, {0, 0, 0}, 1.0f / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Zarn_BezierCurve* path = c.closed ? MakePath({{0, 0, 0}, {2, 0, 0}, {2, 6, 0}, {0, 6, 0}}, true)
                                          : MakePath({{0, 0, 0}, {2, 0, 0}, {2, 6, 0}}, false);
        ExpectNear(path->GetPointInCurve(c.t), c.want);
    }
}

TEST_F(PathFixture, FewerThanTwoPointsGiveTheCurvesOwnPosition) {
    auto* curve = GameObject::Create("lonely")->AddComponent<Zarn_BezierCurve>();
    curve->transform()->position({3, 4, 5});
    ExpectNear(curve->GetPointInCurve(0.5f), {3, 4, 5});
    // The only point is far from the curve object, so an answer of (3, 4, 5) shows that a lone
    // point is not sampled.
    curve->AddPoint()->transform()->position({9, 9, 9});
    ExpectNear(curve->GetPointInCurve(0.5f), {3, 4, 5});
}

// No IsChange() call appears after the path is built: each setter and RemovePointAt must make the
// next length query measure again by itself.
TEST_F(PathFixture, LengthFollowsPointsHandlesAndClosing) {
    Zarn_BezierCurve* path = StraightTen();
    EXPECT_NEAR(path->curveLenght(), 10, kEps);

    Zarn_BezierPoint* first = path->GetPoint(0);
    // The type changes first, because a smooth point ties its two handles together while a broken
    // one lets this handle move alone.
    first->type(Zarn_BezierPoint::PointType::Broken);
    first->worldHandles02({0, 5, 0});  // pull the first handle off the line
    EXPECT_GT(path->curveLenght(), 10.5f) << "a handle change re-measures";
    first->type(Zarn_BezierPoint::PointType::None);
    EXPECT_NEAR(path->curveLenght(), 10, kEps) << "a corner point ignores its handles";

    path->isClose(true);
    EXPECT_NEAR(path->curveLenght(), 20, kEps) << "closing adds the way back";

    Zarn_BezierCurve* three = MakePath({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, false);
    EXPECT_NEAR(three->curveLenght(), 20, kEps);
    // Fetched before the removal, since index 2 is out of range afterwards and GetPoint would give
    // null.
    GameObject* removed = three->GetPoint(2)->gameObject();
    three->RemovePointAt(2);
    three->RemovePointAt(5);  // out of range: ignored
    EXPECT_EQ(three->pointCount(), 2);
    EXPECT_NEAR(three->curveLenght(), 10, kEps);
    Handle<GameObject> kept(removed);
    // Destruction takes effect during a tick, so the handle is tested only after one has run.
    engine.Tick(1.0 / 30);
    EXPECT_TRUE(kept) << "removing a point leaves its object in the scene";
}

// The first point goes to the local origin and the second one unit up. Later points repeat the
// last step in full: from (0, 1, 0) to (1, 2, 0) the step is (1, 1, 0), so the fourth lands on (2,
// 3, 0). The step is not normalized.
TEST_F(PathFixture, AddPointContinuesTheLastStepInTheCurvesSpace) {
    auto* curve = GameObject::Create("path")->AddComponent<Zarn_BezierCurve>();
    curve->transform()->position({5, 0, 0});
    curve->transform()->localScale({2, 2, 2});
    std::vector<Zarn_BezierPoint*> points;
    for (int i = 0; i < 3; ++i) points.push_back(curve->AddPoint());
    points[2]->transform()->localPosition({1, 2, 0});  // bend the direction
    points.push_back(curve->AddPoint());

    const std::vector<Vector3> wantLocal = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}, {2, 3, 0}};
    ASSERT_EQ(curve->pointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        Zarn_BezierPoint* p = points[static_cast<std::size_t>(i)];
        EXPECT_EQ(curve->GetPoint(i), p);
        EXPECT_EQ(p->gameObject()->name(), "Point" + std::to_string(i));
        EXPECT_EQ(p->transform()->parent(), curve->transform());
        ExpectNear(p->transform()->localPosition(), wantLocal[static_cast<std::size_t>(i)]);
        EXPECT_EQ(p->curve(), curve);
    }
    // The curve's offset and scale apply on top of the local position: x is 5 + 2 * 2 = 9 and y is
    // 2 * 3 = 6.
    ExpectNear(points[3]->transform()->position(), {9, 6, 0}, "local steps scale with the curve");
}

// Only the neighbour lookups wrap. GetPoint gives null for -1 and 4 even when the path is closed.
TEST_F(PathFixture, NeighboursWrapOnlyOnAClosedPath) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "closed" : "open");
        Zarn_BezierCurve* path = MakePath(kSquare, closed);
        EXPECT_EQ(path->GetPrePoint(0), closed ? path->GetPoint(3) : nullptr);
        EXPECT_EQ(path->GetNextPoint(3), closed ? path->GetPoint(0) : nullptr);
        EXPECT_EQ(path->GetPrePoint(2), path->GetPoint(1));
        EXPECT_EQ(path->GetNextPoint(1), path->GetPoint(2));
        EXPECT_EQ(path->GetPoint(-1), nullptr);
        EXPECT_EQ(path->GetPoint(4), nullptr);
    }
}

TEST_F(PathFixture, HandlesLiveInThePointsSpace) {
    Zarn_BezierCurve* path = StraightTen();
    Zarn_BezierPoint* p = path->GetPoint(1);
    p->transform()->localEulerAngles({0, 0, 90});  // its x axis now points up
    p->transform()->localScale({2, 2, 2});

    // The local offset of 0.1 along x is doubled by the scale and turned to point up, hence 0.2 in
    // y.
    ExpectNear(p->worldHandles02(), {10, 0.2f, 0});
    ExpectNear(p->worldHandles01(), {10, -0.2f, 0});

    p->type(Zarn_BezierPoint::PointType::Broken);
    // Writing a world position converts it back: one unit down is one unit along negative local x,
    // and dividing by the scale of 2 stores -0.5.
    p->worldHandles01({10, -1, 0});
    ExpectNear(p->m_handles01, {-0.5f, 0, 0});
    // Mirroring is done by OnValidate and depends on the type, so the same call is made once as
    // broken and once as smooth.
    p->OnValidate();
    ExpectNear(p->m_handles02, {0.1f, 0, 0}, "a broken point keeps its second handle");
    p->type(Zarn_BezierPoint::PointType::Smooth);
    p->OnValidate();
    ExpectNear(p->m_handles02, {0.5f, 0, 0}, "a smooth point mirrors it");

    p->type(Zarn_BezierPoint::PointType::None);
    ExpectNear(p->worldHandles01(), {10, 0, 0});
    ExpectNear(p->worldHandles02(), {10, 0, 0});
}

TEST_F(PathFixture, LineRenderPlacesAVertexEveryPointDistanceAndFollowsMoves) {
    Zarn_BezierCurve* path = StraightTen();
    GameObject* go = path->gameObject();
    auto* line = go->AddComponent<LineRenderer>();
    auto* render = go->AddComponent<Zarn_BezierCurveLineRender>();
    render->bezierCurve = path;
    render->pointDistance = 3;  // 10 / 3 -> 3 steps, 4 vertices
    // The curve and the spacing were set after the component was added, so it is switched off and
    // on to pick them up; the vertices are then expected without a tick.
    render->enabled(false);
    render->enabled(true);

    ASSERT_EQ(line->positionCount(), 4);
    // Parameters divide by the number of steps, not of vertices, so the last vertex falls on t =
    // 1, the path's end.
    for (int i = 0; i < 4; ++i) ExpectNear(line->GetPosition(i), path->GetPointInCurve(static_cast<float>(i) / 3));
    ExpectNear(line->GetPosition(0), {0, 0, 0});
    ExpectNear(line->GetPosition(3), {10, 0, 0});

    // The points are children of this object, so moving it shifts the whole path without any point
    // being edited.
    go->transform()->position({0, 5, 0});
    engine.Tick(1.0 / 30);
    ExpectNear(line->GetPosition(0), {0, 5, 0}, "redrawn after the object moved");
    ExpectNear(line->GetPosition(3), {10, 5, 0});

    // 10 / 11 gives zero whole steps, so Redraw leaves the four earlier vertices as they were.
    render->pointDistance = 11;  // longer than the path: nothing to draw, the line is kept
    render->Redraw();
    EXPECT_EQ(line->positionCount(), 4);
}
