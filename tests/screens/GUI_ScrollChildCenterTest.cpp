/*
 * Checks a horizontal pager that follows the finger and eases to a page when let go. The first
 * frame centres the start page; after that SetCenter jumps, GlideTo eases, and a drag picks its
 * target page from distance and speed at its end. Each test builds its pager with Build(), then
 * drives it with pointer events and engine ticks. The content's local x is compared with the page
 * rest positions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/PointerEventData.h"
#include "platform/ui/RectTransform.h"
#include "screens/widgets/GUI_ScrollChildCenter.h"

namespace vantor {
namespace {

constexpr double kFrame = 1.0 / 30;
constexpr float kCell = 600;

// A pager over `pages` children of a grid with 600-wide cells. Page i rests at x = -300 - 600 i.
struct PagerFixture : ::testing::Test {
    Engine engine;
    GUI_ScrollChildCenter* pager = nullptr;
    Transform* content = nullptr;
    PointerEventData pointer;

    // May be called more than once in a test: the fixture's pointers move to the new pager, while
    // earlier ones stay in the engine and get no more events.
    void Build(int pages, Vector3 contentStart = {0, 0, 0}) {
        GameObject* view = GameObject::Create("Pager");
        view->AddComponent<RectTransform>()->sizeDelta({kCell, 800});
        GameObject* c = engine.world().CreateGameObject("Content", view->transform());
        auto* rect = c->AddComponent<RectTransform>();
        c->AddComponent<GridLayoutGroup>()->cellSize({kCell, 800});
        for (int i = 0; i < pages; ++i) engine.world().CreateGameObject("Group", c->transform())->AddComponent<RectTransform>();
        content = c->transform();
        content->localPosition(contentStart);
        pager = view->AddComponent<GUI_ScrollChildCenter>();
        pager->content = rect;
    }
    float x() const { return content->localPosition().x; }
    // One drag: a frame per event, each moving the pointer by `step` pixels.
    void Drag(float step, int events) {
        engine.Tick(kFrame);
        pointer.position = {500, 500};
        pager->OnBeginDrag(pointer);
        for (int i = 0; i < events; ++i) {
            // A tick before each event gives every move its own frame, since the distance the
            // content follows depends on the frame time.
            engine.Tick(kFrame);
            pointer.position.x += step;
            pager->OnDrag(pointer);
        }
        // No frame passes between the last move and the release, so the pager lets go at the speed
        // of the last event.
        pager->OnEndDrag(pointer);
    }
    // Each frame leaves 5/6 of the remaining way. From 600 units, one second still leaves about
    // 2.5, while the default four seconds end far below the one-unit tolerance used by the tests.
    void Settle(double seconds = 4) {
        for (double t = 0; t < seconds; t += kFrame) engine.Tick(kFrame);
    }
};

TEST_F(PagerFixture, PagesSitHalfACellInAndAStepApartEndsClamped) {
    Build(3);
    engine.Tick(kFrame);
    struct Case {
        int index;
        float x;
    };
    // Page 2 rests at -300 - 600 * 2 = -1500. Indexes 3 and 9 clamp to that last page, and -1
    // clamps to page 0.
    for (const Case& c : {Case{0, -300}, Case{1, -900}, Case{2, -1500}, Case{3, -1500}, Case{9, -1500}, Case{-1, -300}}) {
        SCOPED_TRACE(c.index);
        EXPECT_FLOAT_EQ(pager->TargetPositionOf(c.index).x, c.x);
        EXPECT_FLOAT_EQ(pager->TargetPositionOf(c.index).y, 0);
    }
}

TEST_F(PagerFixture, SetCenterJumpsToThePageAndKeepsItIgnoringAnIndexPastTheEnd) {
    Build(3);
    engine.Tick(kFrame);
    EXPECT_EQ(pager->pageCount(), 3);
    EXPECT_FLOAT_EQ(x(), -300) << "the first frame centres page 0";
    pager->SetCenter(2);
    EXPECT_FLOAT_EQ(x(), -1500);
    EXPECT_EQ(pager->targetPage(), 2);
    // Had the jump left the old target in place, a second of easing would pull the content back
    // towards page 0.
    Settle(1);
    EXPECT_FLOAT_EQ(x(), -1500) << "the jumped-to page is kept as the target";
    // The two ends differ: an index past the last page is ignored, while a negative one goes to
    // page 0.
    pager->SetCenter(3);
    EXPECT_FLOAT_EQ(x(), -1500);
    EXPECT_EQ(pager->targetPage(), 2);
    pager->SetCenter(-4);
    EXPECT_FLOAT_EQ(x(), -300);
    EXPECT_EQ(pager->targetPage(), 0);
}

TEST_F(PagerFixture, TheFirstFrameStartsOnTheAskedPage) {
    Build(4);
    // Must be set before the first tick, which is when the pager asks for its start page.
    pager->startPage = [] { return 2; };
    engine.Tick(kFrame);
    EXPECT_FLOAT_EQ(x(), -1500);
    EXPECT_EQ(pager->targetPage(), 2);
}

TEST_F(PagerFixture, LettingGoSnapsToAPage) {
    struct Case {
        const char* what;
        int start;
        float step;  // pointer pixels per drag event
        int events;
        int page;  // where the content settles
    };
    // A 30 px event moves the content 160 units. Five of them go from -300 to -1100, past page 1,
    // and the speed then carries on to page 2. Six slow events of 9 px move 48 units each, 288 in
    // all, just short of half a page, so the pager returns to page 1.
    const Case cases[] = {
        {"a fast drag left turns to the next page", 0, -30, 1, 1},
        {"a fast drag right turns back a page", 1, 30, 1, 0},
        {"a slow drag left falls back", 1, -5, 1, 1},
        {"a slow drag right falls back", 1, 5, 1, 1},
        {"a slow drag of nearly half a page still falls back", 1, -9, 6, 1},
        {"a long fast drag passes whole pages", 0, -30, 5, 2},
        {"nothing before the first page", 0, 30, 3, 0},
        {"nothing after the last page", 2, -30, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Build(3);  // each case on a pager of its own
        engine.Tick(kFrame);
        pager->SetCenter(c.start);
        const float before = x();
        Drag(c.step, c.events);
        EXPECT_NE(x(), before) << "the content follows the finger while dragging";
        // The target is fixed as soon as the finger lifts, before any easing frame has run.
        EXPECT_EQ(pager->targetPage(), c.page);
        Settle();
        EXPECT_NEAR(x(), -300 - kCell * static_cast<float>(c.page), 1.0f);
    }
}

TEST_F(PagerFixture, TheContentFollowsTheFingerAndOnlyEasesWhenLetGo) {
    Build(3);
    engine.Tick(kFrame);
    engine.Tick(kFrame);
    pointer.position = {500, 500};
    pager->OnBeginDrag(pointer);
    EXPECT_TRUE(pager->isDraging);
    pointer.position.x -= 30;
    pager->OnDrag(pointer);
    // 30 px at 1/30 s a frame, 160 times faster: 160 units.
    EXPECT_FLOAT_EQ(x(), -460);
    EXPECT_FLOAT_EQ(pager->currentMoveSpeed, -30);
    // A second of frames with no new event: the drag is still open, so the content must hold its
    // place.
    Settle(1);
    EXPECT_FLOAT_EQ(x(), -460) << "no easing under the finger";
    pager->OnEndDrag(pointer);
    EXPECT_FALSE(pager->isDraging);
    engine.Tick(kFrame);
    // One frame covers 5/30 of the remaining 440 to page 1.
    EXPECT_NEAR(x(), -460 - 440.0f * 5 / 30, 0.01f);
}

TEST_F(PagerFixture, AnEmptyOrOnePagePagerDoesNotMove) {
    for (int pages : {0, 1}) {
        SCOPED_TRACE(pages);
        // The odd start of 37 tells the two cases apart: with no pages the content is left where
        // it was, with one page it is centred at -300.
        Build(pages, {37, 0, 0});
        engine.Tick(kFrame);
        const float rest = pages == 0 ? 37.0f : -300.0f;
        EXPECT_FLOAT_EQ(x(), rest);
        Drag(-30, 3);
        EXPECT_FALSE(pager->isDraging);
        EXPECT_FLOAT_EQ(x(), rest);
        Settle(1);
        EXPECT_FLOAT_EQ(x(), rest);
        EXPECT_EQ(pager->targetPage(), 0);
    }
}

}  // namespace
}  // namespace vantor

namespace vantor {
namespace {

// GlideTo only changes the target, and the following frames do the moving. Unlike SetCenter, it
// clamps an index past the end to the last page instead of ignoring it.
TEST_F(PagerFixture, GlideToEasesToTheClampedPageWithoutJumping) {
    Build(3);
    engine.Tick(kFrame);
    struct Case {
        int asked, page;
        float x;
    };
    // The cases run on one pager, so each glide starts where the last one came to rest: -300 to
    // -900, on to -1500, then two pages back to -300.
    for (const Case& c : {Case{1, 1, -900}, Case{5, 2, -1500}, Case{-2, 0, -300}}) {
        SCOPED_TRACE(c.asked);
        const float before = x();
        pager->GlideTo(c.asked);
        EXPECT_EQ(pager->targetPage(), c.page);
        EXPECT_FLOAT_EQ(x(), before) << "no jump";
        Settle();
        EXPECT_NEAR(x(), c.x, 1);
    }
}

}  // namespace
}  // namespace vantor
