/*
 * Drives a ScrollRect through simulated frames and checks where its content goes. Input passes
 * from the test UI through the event system to the scroll view, and the tests then read the
 * content's anchoredPosition, the velocity and the reported values. They cover clamped and elastic
 * limits, inertia, normalized positions, change reports, the wheel, and buttons inside a list.
 * Pointer positions are in window pixels while content moves in canvas units, two to a pixel here.
 * Input takes effect on a tick, so the helpers tick after each press, move and release.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using Movement = ScrollRect::MovementType;

// Window 540 × 960, half the canvas: a 400 × 600 unit view at canvas (100, 100) covers window
// pixels (50, 50)..(250, 350), and one window pixel of drag is two units. The content hangs
// from the view's top-left corner, so its anchoredPosition reads how far it has moved:
// y 0 shows its top, y = height - 600 its bottom; x 0 its left end, x = 400 - width its right.
struct ScrollScene {
    // The change handler captures `this`, so a scene must stay where it was built. The tick at the
    // end lays everything out and runs after the handler is attached, yet leaves `changes` empty
    // for a test to start from.
    explicit ScrollScene(Vector2 contentSize, bool horizontal = false, bool vertical = true) {
        view = ui.Add<Image>("view", {100, 100}, {400, 600})->gameObject();  // takes the hits
        scroll = view->AddComponent<ScrollRect>();
        content = ui.engine.world().CreateGameObject("content", view->transform())->AddComponent<RectTransform>();
        content->SetAnchorsAndPivot({0, 1}, {0, 1});
        content->sizeDelta(contentSize);
        scroll->content(content);
        scroll->horizontal(horizontal);
        scroll->vertical(vertical);
        scroll->onValueChanged.Subscribe([this](Vector2 v) { changes.push_back(v); });
        EventSystem::current()->dragThreshold(0);  // the content follows from the press on
        ui.Tick();
    }
    Vector2 At() const { return content->anchoredPosition(); }
    // Presses at `from`, then moves by `step` window pixels a frame, `frames` times.
    void DragBy(Vector2 from, Vector2 step, int frames) {
        // The pointer is remembered so that MoveBy and Release carry on from where the drag
        // stopped. The press gets a frame of its own before the first move.
        pointer = from;
        ui.Press(pointer);
        ui.Tick();
        MoveBy(step, frames);
    }
    // The held pointer moves on.
    void MoveBy(Vector2 step, int frames) {
        // One tick per step makes the step a speed as well: 10 pixels a frame is 20 units in 1/30
        // s, or 600 units a second.
        for (int i = 0; i < frames; ++i) {
            pointer += step;
            ui.Move(pointer);
            ui.Tick();
        }
    }
    void Release() {
        ui.Release(pointer);
        ui.Tick();
    }
    // Ticks until the content stops (at most `limit` frames); the positions it passed.
    std::vector<Vector2> RunUntilRest(int limit = 300) {
        // Needs both an unchanged position and zero velocity, since either alone can occur in
        // mid-movement. The last entry repeats the resting place, and a path of `limit` entries
        // may mean it was still moving.
        std::vector<Vector2> path;
        for (int i = 0; i < limit; ++i) {
            const Vector2 before = At();
            ui.Tick();
            path.push_back(At());
            if (At() == before && scroll->velocity() == Vector2(0, 0)) break;
        }
        return path;
    }
    UiScene ui;
    // These point at objects created in the world of `ui`, and are of use only as long as that
    // scene lives.
    GameObject* view;
    ScrollRect* scroll;
    RectTransform* content;
    // Grows by one entry per report; tests clear it to look at a single stretch of frames.
    std::vector<Vector2> changes;
    Vector2 pointer{0, 0};
};

// In window pixels, well inside the view's 50..250 by 50..350.
constexpr Vector2 kInView{150, 200};

}  // namespace

TEST(ScrollRect, ClampedNeverLeavesTheBounds) {
    struct Case {
        const char* name;
        bool horizontal;
        float startAt;  // normalized position along the moving axis
        Vector2 step;   // window pixels a frame, six frames, then let go
        Vector2 end;    // where the content ends
    };
    // The moving axis has 1600 - 600 = 1000 units to travel, or 1400 - 400 sideways. The fling
    // starts at 0.2, which is y 800, and moves 60 units a frame, so it would reach 1160 without
    // the clamp.
    const std::vector<Case> cases = {
        {"pulling the top down", false, 1, {0, -20}, {0, 0}},
        {"pushing the bottom up", false, 0, {0, 20}, {0, 1000}},
        {"a fling into the bottom stops dead there", false, 0.2f, {0, 30}, {0, 1000}},
        {"pulling the left end right", true, 0, {20, 0}, {0, 0}},
        {"pushing the right end left", true, 1, {-20, 0}, {-1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other dimension equals the view's, so there is nothing to scroll on the axis that is
        // switched off.
        ScrollScene s(c.horizontal ? Vector2(1400, 600) : Vector2(400, 1600), c.horizontal, !c.horizontal);
        s.scroll->movementType(Movement::Clamped);
        if (c.horizontal)
            s.scroll->horizontalNormalizedPosition(c.startAt);
        else
            s.scroll->verticalNormalizedPosition(c.startAt);
        // Looks at both axes, so drift on the one that should stand still fails too. The 0.001
        // only absorbs float rounding.
        auto inside = [&] {
            const Vector2 p = s.At();
            EXPECT_TRUE(p.x >= -1000.001f && p.x <= 0.001f && p.y >= -0.001f && p.y <= 1000.001f)
                << "at " << p.x << ", " << p.y;
        };
        s.DragBy(kInView, c.step, 6);
        inside();
        s.Release();
        // Two seconds of frames, long enough for any leftover speed to push the content out.
        for (int i = 0; i < 60; ++i) {
            inside();
            // Let go, whatever speed it had is gone once it meets the end.
            if (Near(s.At(), c.end)) EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
            s.ui.Tick();
        }
        EXPECT_TRUE(Near(s.At(), c.end));
    }
}

TEST(ScrollRect, ElasticPullsAgainstARubberBandAndSpringsBack) {
    struct Case {
        const char* name;
        bool horizontal;
        float startAt;
        Vector2 step;  // window pixels a frame, five frames: 100 px, 200 units past the end
        Vector2 end;
    };
    const std::vector<Case> cases = {
        {"over the top", false, 1, {0, -20}, {0, 0}},
        {"under the bottom", false, 0, {0, 20}, {0, 1000}},
        {"past the left end", true, 0, {20, 0}, {0, 0}},
        {"past the right end", true, 1, {-20, 0}, {-1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s(c.horizontal ? Vector2(1400, 600) : Vector2(400, 1600), c.horizontal, !c.horizontal);
        const int axis = c.horizontal ? 0 : 1;
        if (c.horizontal)
            s.scroll->horizontalNormalizedPosition(c.startAt);
        else
            s.scroll->verticalNormalizedPosition(c.startAt);
        s.ui.Tick();
        s.DragBy(kInView, c.step, 5);
        const float overAt200 = std::abs(s.At()[axis] - c.end[axis]);
        EXPECT_GT(overAt200, 20);
        EXPECT_LT(overAt200, 200) << "the band resists: the content lags the pointer";
        s.MoveBy(c.step, 5);  // still held: 400 units past
        const float overAt400 = std::abs(s.At()[axis] - c.end[axis]);
        EXPECT_GT(overAt400, overAt200);
        EXPECT_LT(overAt400, 2 * overAt200) << "each unit pulled shows less than the one before";
        // Two frames of 1000 pixels add 4000 units to the 400 already pulled, yet the overshoot
        // must stay under the view's 600.
        s.MoveBy(c.step * 50.0f, 2);  // thousands of units past
        EXPECT_LT(std::abs(s.At()[axis] - c.end[axis]), 600) << "never a whole view past the end";

        s.Release();
        // Remembers which side of the end the content was let go on. Multiplying by it turns
        // "crossed the end" into a negative number for all four directions; past the top, for
        // example, y is negative and so is the sign.
        const float sideAtRelease = std::copysign(1.0f, s.At()[axis] - c.end[axis]);
        const std::vector<Vector2> path = s.RunUntilRest();
        for (Vector2 p : path) EXPECT_GE((p[axis] - c.end[axis]) * sideAtRelease, -0.001f) << "springs back without bouncing";
        EXPECT_TRUE(Near(s.At(), c.end));
        // Thirty frames of 1/30 s; the closing frame in which nothing moves is counted as well.
        EXPECT_LE(path.size(), 30u) << "back within a second at elasticity 0.1";
        s.changes.clear();
        s.ui.Tick();
        EXPECT_TRUE(s.changes.empty()) << "at rest it reports nothing";
    }
}

TEST(ScrollRect, LargerElasticityReturnsMoreSlowly) {
    std::vector<float> remaining;
    for (float elasticity : {0.05f, 0.1f, 0.4f}) {
        ScrollScene s({400, 1600});
        s.scroll->elasticity(elasticity);
        // Without inertia the drag's speed adds nothing, so the distances left differ only by
        // elasticity.
        s.scroll->inertia(false);
        s.DragBy(kInView, {0, -20}, 5);
        s.Release();
        for (int i = 0; i < 6; ++i) s.ui.Tick();  // 0.2 s after letting go
        // Past the top y is negative, so the sign is flipped to get a distance.
        remaining.push_back(-s.At().y);
    }
    EXPECT_LT(remaining[0], remaining[1]);
    EXPECT_LT(remaining[1], remaining[2]);
    EXPECT_GT(remaining[2], 1) << "a slow spring is still on its way";
}

TEST(ScrollRect, InertiaCarriesAFlingAndDecays) {
    struct Case {
        const char* name;
        bool inertia;
        float decelerationRate;
        float timeScale;  // the game's clock: the list ignores it
    };
    const std::vector<Case> cases = {
        {"the default rate", true, 0.135f, 1},
        {"a slippery list", true, 0.5f, 1},
        {"while the game is paused", true, 0.135f, 0},
        {"in slow motion", true, 0.135f, 0.01f},
        {"no inertia stops on release", false, 0.135f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves 3400 units of travel. The longest glide, about 600 / ln 2 = 866 units after a
        // 160-unit drag, stays clear of the end, where the bounds would spoil the measurement.
        ScrollScene s({400, 4000});
        s.scroll->inertia(c.inertia);
        s.scroll->decelerationRate(c.decelerationRate);
        s.ui.engine.time().timeScale(c.timeScale);
        s.DragBy(kInView, {0, 10}, 8);  // 600 units a second upwards
        const float released = s.At().y;
        s.Release();
        // Without inertia there is no decay to follow, so the rest of the loop is skipped.
        if (!c.inertia) {
            s.ui.Tick();
            EXPECT_NEAR(s.At().y, released, 1e-3f);
            EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
            continue;
        }
        const float v0 = s.scroll->velocity().y;
        EXPECT_GT(v0, 300) << "the fling keeps most of the drag's speed";
        EXPECT_LT(v0, 700);
        // Each frame the speed is multiplied by rate ^ frame time, and the content moves on.
        float v = v0, y = s.At().y;
        // The rate is what remains of the speed after one second, so a frame keeps the 30th root
        // of it: 0.135 gives about 0.935.
        const float perFrame = std::pow(c.decelerationRate, static_cast<float>(kFrame));
        for (int i = 0; i < 5; ++i) {
            s.ui.Tick();
            EXPECT_NEAR(s.scroll->velocity().y, v * perFrame, 1e-2f);
            EXPECT_GT(s.At().y, y);
            v = s.scroll->velocity().y;
            y = s.At().y;
        }
        // Twice the usual limit, because the slippery list takes much longer to slow down.
        s.RunUntilRest(600);
        EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
        // It glides about v / ln(1 / rate) in all.
        const float glide = s.At().y - released;
        // The sum of v · rate^t over all time. At 600 units a second, a rate of 0.135 glides about
        // 300 units. The 10 percent allowed covers moving in whole frames and stopping at a finite
        // speed.
        const float expected = v0 / std::log(1 / c.decelerationRate);
        EXPECT_NEAR(glide, expected, expected * 0.1f);
    }
}

TEST(ScrollRect, APressCatchesAFling) {
    ScrollScene s({400, 4000});
    s.DragBy(kInView, {0, 10}, 8);
    s.Release();
    s.ui.Tick();
    // Fatal, since a list already at rest would pass the checks below without anything being
    // caught.
    ASSERT_GT(s.scroll->velocity().y, 0);
    // With the threshold at 0 the press would begin a drag; raised, it shows that the press alone
    // stops the list.
    EventSystem::current()->dragThreshold(10);  // a press that is not (yet) a drag
    s.ui.Press(kInView);
    s.ui.Tick();
    const float caught = s.At().y;
    s.ui.Tick();
    EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
    EXPECT_EQ(s.At().y, caught);
}

TEST(ScrollRect, AJumpJustBeforeADragIsNoFling) {
    ScrollScene s({400, 4000});
    // No tick separates the jump from the press. If the jump counted as movement of the drag, 1700
    // units in one frame would read as 51000 a second on release.
    s.scroll->verticalNormalizedPosition(0.5f);  // 1700 units in one go
    s.DragBy(kInView, {0, 0}, 2);                // held still
    s.Release();
    EXPECT_EQ(s.scroll->velocity(), Vector2(0, 0));
    EXPECT_NEAR(s.scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

TEST(ScrollRect, NormalizedPositionRoundTrips) {
    struct Case {
        const char* name;
        Vector2 set, read;
        Vector2 at;  // anchoredPosition of a 1400 × 1600 content in the 400 × 600 view
    };
    // Both axes have 1000 units of travel. Vertical counts from the bottom, so y is (1 - v) · 1000
    // and x is -h · 1000: (0.25, 0.75) lands at (-250, 250).
    const std::vector<Case> cases = {
        {"bottom left", {0, 0}, {0, 0}, {0, 1000}},
        {"top right", {1, 1}, {1, 1}, {-1000, 0}},
        {"a quarter across, three quarters up", {0.25f, 0.75f}, {0.25f, 0.75f}, {-250, 250}},
        {"past the ends clamps", {1.5f, -0.5f}, {1, 0}, {-1000, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s({1400, 1600}, true, true);
        s.scroll->normalizedPosition(c.set);
        EXPECT_TRUE(Near(s.scroll->normalizedPosition(), c.read));
        EXPECT_TRUE(Near(s.At(), c.at));
        // In the last row this passes 1.5 again, so the single-axis setter has to clamp as well.
        s.scroll->horizontalNormalizedPosition(c.set.x);  // one axis leaves the other alone
        EXPECT_TRUE(Near(s.At(), c.at));
        s.ui.Tick();
        EXPECT_TRUE(Near(s.At(), c.at)) << "a position inside the bounds stays put";
    }
}

TEST(ScrollRect, ContentSmallerThanTheViewRestsByItsPivot) {
    struct Case {
        const char* name;
        Vector2 pivot;
        Vector2 rest;  // anchoredPosition of a 300 × 400 content at rest in the 400 × 600 view
    };
    // At rest the content's pivot sits at the same fraction of the view. Measured from the view's
    // top-left, a centred pivot is at 0.5 · 400 = 200 and -0.5 · 600 = -300.
    const std::vector<Case> cases = {
        {"pinned to the top-left", {0, 1}, {0, 0}},
        {"centred", {0.5f, 0.5f}, {200, -300}},
        {"bottom right", {1, 0}, {400, -600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollScene s({300, 400}, true, true);
        s.content->pivot(c.pivot);
        // Off its resting place on purpose, so the reading below cannot come from where the
        // content lies.
        s.content->anchoredPosition({35, -45});
        EXPECT_TRUE(Near(s.scroll->normalizedPosition(), c.pivot)) << "nothing to scroll reads the pivot";
        // The requested fractions have no effect, because content that fits has only one place to
        // be.
        s.scroll->normalizedPosition({0.3f, 0.6f});
        EXPECT_TRUE(Near(s.At(), c.rest)) << "setting puts it at rest";
        s.content->anchoredPosition(c.rest + Vector2(60, -80));
        s.RunUntilRest();
        EXPECT_TRUE(Near(s.At(), c.rest)) << "moved off, it springs back to rest";
    }
}

TEST(ScrollRect, ValueChangedFollowsTheContentOncePerFrame) {
    ScrollScene s({400, 1600});
    for (int i = 0; i < 3; ++i) s.ui.Tick();
    EXPECT_TRUE(s.changes.empty()) << "nothing moved";

    s.scroll->verticalNormalizedPosition(0.5f);
    EXPECT_TRUE(s.changes.empty()) << "reported from LateUpdate";
    s.ui.Tick();
    ASSERT_EQ(s.changes.size(), 1u);
    EXPECT_TRUE(Near(s.changes[0], {0, 0.5f}));  // x: no wider than the view, reads its pivot

    s.changes.clear();
    // Keeps the content from gliding after the release, which would add reports to the three
    // expected.
    s.scroll->inertia(false);
    s.DragBy(kInView, {0, 15}, 3);  // 30 units a frame upwards: towards the bottom
    s.Release();
    // The drag starts at y 500 and passes 530, 560 and 590 of the 1000 units, and the value is 1
    // minus that fraction.
    const std::vector<float> expected = {0.47f, 0.44f, 0.41f};
    ASSERT_EQ(s.changes.size(), expected.size()) << "one report a frame it moved; none on the press or release";
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(s.changes[i].y, expected[i], 1e-4f);

    // The content growing moves the position too.
    s.changes.clear();
    s.content->sizeDelta({400, 2600});
    s.ui.Tick();
    ASSERT_EQ(s.changes.size(), 1u);
    // The content stays at y 590 while the range grows from 1000 to 2000 units, so the value goes
    // from 0.41 to 0.705.
    EXPECT_NEAR(s.changes[0].y, 1 - 590.0f / 2000, 1e-4f);
}

TEST(ScrollRect, MouseWheelScrollsTheViewUnderThePointer) {
    struct Case {
        const char* name;
        bool horizontal, vertical;
        Movement movement;
        Vector2 start;  // normalized
        Vector2 notches;
        Vector2 moved;  // change of anchoredPosition, 80 units a notch
    };
    // The row near the bottom starts at y 950, so only 50 of the 240 units asked for are left. In
    // the tilt row the sideways notch counts alone: adding the 0.2 turn as well would give 96
    // instead of 80.
    const std::vector<Case> cases = {
        {"down shows what is below", false, true, Movement::Elastic, {0, 1}, {0, -2}, {0, 160}},
        {"up at the top stays", false, true, Movement::Elastic, {0, 1}, {0, 1}, {0, 0}},
        {"up at the top of an unrestricted list goes past", false, true, Movement::Unrestricted, {0, 1}, {0, 1},
         {0, -80}},
        {"near the bottom stops at the bottom", false, true, Movement::Clamped, {0, 0.05f}, {0, -3}, {0, 50}},
        {"a sideways list turns down into right", true, false, Movement::Elastic, {0, 0}, {0, -1}, {-80, 0}},
        {"a sideways list takes a tilt too", true, false, Movement::Elastic, {0.5f, 0}, {-1, 0.2f}, {80, 0}},
        {"both axes follow both turns", true, true, Movement::Elastic, {0.5f, 0.5f}, {1, 1}, {-80, -80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The content overflows the view on both axes in each row, so an axis that is switched off
        // has room to move and must still stay put.
        ScrollScene s({1400, 1600}, c.horizontal, c.vertical);
        s.scroll->movementType(c.movement);
        s.scroll->normalizedPosition(c.start);
        // Puts the pointer over the view in an earlier frame, so the position read next is the one
        // just before the wheel turns.
        s.ui.Move(kInView);
        s.ui.Tick();
        const Vector2 before = s.At();
        s.ui.Scroll(c.notches);
        s.ui.Tick();
        EXPECT_TRUE(Near(s.At() - before, c.moved));
        s.ui.Tick();
        EXPECT_TRUE(Near(s.At() - before, c.moved)) << "one turn, one move";
    }
    ScrollScene away({400, 1600});
    // Above and to the right of the view, which ends at pixel (250, 350).
    away.ui.Move({400, 700});
    away.ui.Scroll({0, -2});
    away.ui.Tick();
    EXPECT_TRUE(Near(away.At(), {0, 0})) << "the wheel over something else leaves the list alone";
}

TEST(ScrollRect, AButtonInTheListClicksOnATapAndNotWhenDragged) {
    // Ten 100-unit rows with a button each, stacked by a column that fits its height.
    ScrollScene s({400, 10});
    // Undoes the fixture's threshold of 0, under which a tap could not wander a few pixels without
    // becoming a drag.
    EventSystem::current()->dragThreshold(10);
    auto* column = s.content->gameObject()->AddComponent<VerticalLayoutGroup>();
    // Together with the forced expansion this widens the 10-unit rows to the content's 400. The
    // taps land 200 units into the view and would miss them otherwise.
    column->childControlWidth(true);
    column->childForceExpandWidth(true);
    // Grows the content from its starting 10 units to the 1000 its ten rows need, which leaves 400
    // to scroll.
    s.content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit(ContentSizeFitter::FitMode::PreferredSize);
    std::vector<int> clicks(10, 0);
    for (int i = 0; i < 10; ++i) {
        auto* row = s.ui.Add<Image>("row" + std::to_string(i), {0, 0}, {10, 100}, s.content->gameObject());
        // The row number is captured by value so that each button counts its own clicks.
        row->gameObject()->AddComponent<Button>()->onClick.Subscribe([&clicks, i] { ++clicks[i]; });
    }
    // Row 2 spans units 200..300 below the view's top: window y 350 - 100 .. 350 - 150.
    const Vector2 onRow2{150, 225};

    s.ui.Tap(onRow2);
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0}));

    s.ui.Press(onRow2);
    s.ui.Tick();
    s.ui.Move(onRow2 + Vector2(0, 6));  // under the threshold: still a tap
    s.ui.Tick();
    s.ui.Move(onRow2 + Vector2(0, 30));  // the drag begins here
    s.ui.Tick();
    s.ui.Move(onRow2 + Vector2(0, 50));
    s.ui.Tick();
    s.ui.Release(onRow2 + Vector2(0, 50));
    s.ui.Tick();
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 0})) << "the drag took the press";
    EXPECT_GT(s.At().y, 0) << "and moved the list";

    // Ends whatever glide the drag left behind, so the list stays at the bottom once it is put
    // there.
    s.scroll->StopMovement();
    s.scroll->verticalNormalizedPosition(0);  // the bottom: rows 4..9 in view, row 9 lowest
    s.ui.Tick();
    // At the bottom, row 9 takes the lowest 100 units of the view, window y 50..100, and 75 is its
    // middle.
    s.ui.Tap({150, 75});
    EXPECT_EQ(clicks, (std::vector<int>{0, 0, 1, 0, 0, 0, 0, 0, 0, 1})) << "a scrolled row takes its own taps";
}
