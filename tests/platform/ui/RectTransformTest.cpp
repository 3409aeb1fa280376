/*
 * Checks that canvas scaling and rect layout turn resolution-independent units into the right
 * window pixels. The tests build a small scene, set anchors, pivots, sizes or the plain Transform,
 * and compare the resulting corners with numbers worked out by hand. GetCanvasCorners answers in
 * canvas units and GetWorldCorners in window pixels, so the two differ by the canvas scale factor.
 * Both list a rect as bottom-left, top-left, top-right, bottom-right, which makes 0 and 2 opposite
 * corners. A change to the canvas settings or the window size is followed by
 * Canvas::ForceUpdateCanvases before results are read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "UiTestSupport.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// The two expected values depend on each other: canvasSize is the window divided by scale. A
// window 1080 pixels high at scale 1.7778 is 607.5 units high.
struct ScaleCase {
    const char* name;
    int width, height;
    Canvas::ScreenMatchMode mode;
    float match;
    float scale;
    Vector2 canvasSize;
};

}  // namespace

TEST(CanvasScaling, ReferenceResolutionMapsToTheWindow) {
    using M = Canvas::ScreenMatchMode;
    // Against the 1080 × 1920 reference, a 1920 × 1080 window has a width ratio of 1.7778 and a
    // height ratio of 0.5625. Match 0 takes the first and match 1 the second, while Shrink takes
    // the smaller and Expand the larger. The Shrink row passes match 0 yet expects 0.5625, so
    // match must have no say in that mode.
    const std::vector<ScaleCase> cases = {
        {"half-size phone", 540, 960, M::MatchWidthOrHeight, 0, 0.5f, {1080, 1920}},
        {"reference phone", 1080, 1920, M::MatchWidthOrHeight, 0, 1, {1080, 1920}},
        {"taller phone keeps the width", 1080, 2340, M::MatchWidthOrHeight, 0, 1, {1080, 2340}},
        {"landscape desktop, match width", 1920, 1080, M::MatchWidthOrHeight, 0, 1920.0f / 1080, {1080, 607.5f}},
        {"landscape desktop, match height", 1920, 1080, M::MatchWidthOrHeight, 1, 1080.0f / 1920, {3413.333f, 1920}},
        // Halfway in log space: sqrt(1.778 * 0.5625) = 1.
        {"landscape desktop, halfway", 1920, 1080, M::MatchWidthOrHeight, 0.5f, 1, {1920, 1080}},
        {"shrink fits both axes", 1920, 1080, M::Shrink, 0, 0.5625f, {3413.333f, 1920}},
        {"expand fills the window", 1920, 1080, M::Expand, 0, 1920.0f / 1080, {1080, 607.5f}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui(c.width, c.height);
        ui.canvas->screenMatchMode(c.mode);
        ui.canvas->matchWidthOrHeight(c.match);
        Canvas::ForceUpdateCanvases();
        EXPECT_NEAR(ui.canvas->scaleFactor(), c.scale, 1e-4f);
        // The wider tolerance allows for expected sizes such as 3413.333, which are rounded in the
        // table.
        EXPECT_TRUE(Near(ui.canvas->size(), c.canvasSize, 0.01f));
        // The canvas rect covers the window exactly.
        const auto corners = ui.canvasObject->GetComponent<RectTransform>()->GetWorldCorners();
        EXPECT_TRUE(Near(corners[0], {0, 0}, 0.01f));
        EXPECT_TRUE(Near(corners[2], {static_cast<float>(c.width), static_cast<float>(c.height)}, 0.01f));
    }
}

namespace {

// One rect described the way a screen builder sets it up.
struct RectSetup {
    // Anchors are fractions of the parent rect and the pivot is a fraction of the rect itself.
    // sizeDelta is added to the span between the anchors, so it is the full size when they
    // coincide and usually negative when they stretch. anchoredPosition runs from the pivot's
    // matching point between the anchors to the pivot.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
};

// Two opposite corners pin down an unrotated box, so the other two are left out.
struct LayoutCase {
    const char* name;
    RectSetup rect;
    // Expected window-pixel corners (bottom-left, top-right) at 540×960, 1080×1920, 1920×1080.
    Vector2 bl540, tr540, bl1080, tr1080, blWide, trWide;
};

// Writes all five properties, so a case does not depend on the defaults of a new RectTransform.
void Apply(RectTransform* rt, const RectSetup& s) {
    rt->anchorMin(s.anchorMin);
    rt->anchorMax(s.anchorMax);
    rt->pivot(s.pivot);
    rt->sizeDelta(s.sizeDelta);
    rt->anchoredPosition(s.anchoredPosition);
}

}  // namespace

TEST(RectTransformLayout, AnchorsPivotsAndOffsetsAtSeveralWindowSizes) {
    // At 1920×1080 the canvas is 1080 × 607.5 units at 1.7778 px per unit.
    constexpr float k = 1920.0f / 1080;
    // The margins row at 1080 × 1920: the size is 1080 - 60 by 1920 - 80, or 1020 × 1840, and the
    // centre sits at (540 - 10, 960 - 10). That puts the corners at (20, 30) and (1040, 1870). The
    // 540 × 960 numbers are half of these, and on the wide window only the canvas height changes,
    // to 607.5, before scaling by k.
    const std::vector<LayoutCase> cases = {
        {"point anchor at the centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {220, 455}, {320, 505}, {440, 910}, {640, 1010},
         {440 * k, (303.75f - 50) * k}, {640 * k, (303.75f + 50) * k}},
        {"stretched over the whole parent",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {0, 0}, {540, 960}, {0, 0}, {1080, 1920}, {0, 0}, {1920, 1080}},
        {"stretched with margins (left 20, bottom 30, right 40, top 50)",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-10, -10}, {-60, -80}},
         {10, 15}, {520, 935}, {20, 30}, {1040, 1870}, {20 * k, 30 * k}, {1040 * k, 557.5f * k}},
        {"top-right corner, pivot on its own top-right",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {485, 925}, {535, 950}, {970, 1850}, {1070, 1900},
         {970 * k, 537.5f * k}, {1070 * k, 587.5f * k}},
        {"bar along the bottom edge, pivot bottom-centre",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 200}},
         {25, 25}, {515, 125}, {50, 50}, {1030, 250}, {50 * k, 50 * k}, {1030 * k, 250 * k}},
        {"stretched across with a left pivot: the offset counts from the left anchor",
         {{0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {30, 0}, {-100, 100}},
         {15, 455}, {505, 505}, {30, 910}, {1010, 1010}, {30 * k, 253.75f * k}, {1010 * k, 353.75f * k}},
        {"pivot off-centre moves the box, not the anchor",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {200, 100}},
         {270, 430}, {370, 480}, {540, 860}, {740, 960}, {540 * k, 203.75f * k}, {740 * k, 303.75f * k}},
    };
    // The order must match the bl and tr arrays in the loop, which are picked by the same index.
    const struct {
        int w, h;
    } windows[] = {{540, 960}, {1080, 1920}, {1920, 1080}};
    for (const LayoutCase& c : cases) {
        for (int wi = 0; wi < 3; ++wi) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(windows[wi].w) + "x" +
                         std::to_string(windows[wi].h));
            // A new scene for each window keeps one size's layout from leaking into the next.
            UiScene ui(windows[wi].w, windows[wi].h);
            auto* rt = ui.engine.world().CreateGameObject("box", ui.canvasObject->transform())->AddComponent<RectTransform>();
            Apply(rt, c.rect);
            Canvas::ForceUpdateCanvases();
            const auto corners = rt->GetWorldCorners();
            const Vector2 bl[] = {c.bl540, c.bl1080, c.blWide}, tr[] = {c.tr540, c.tr1080, c.trWide};
            EXPECT_TRUE(Near(corners[0], bl[wi], 0.01f));
            EXPECT_TRUE(Near(corners[2], tr[wi], 0.01f));
        }
    }
}

TEST(RectTransformLayout, ChildrenFollowTheirParentRect) {
    UiScene ui(540, 960);
    auto* panel = ui.engine.world().CreateGameObject("panel", ui.canvasObject->transform())->AddComponent<RectTransform>();
    // The panel's centre lands at (540 + 100, 960), so it spans 440..840 across and 760..1160 up.
    Apply(panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 400}});
    auto* child = ui.engine.world().CreateGameObject("child", panel->transform())->AddComponent<RectTransform>();
    Apply(child, {{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}});  // 10 units in from the panel's top-left

    Canvas::ForceUpdateCanvases();
    auto c = child->GetCanvasCorners();
    EXPECT_TRUE(Near(c[1], {450, 1150}));  // panel top-left is (440, 1160)
    EXPECT_TRUE(Near(c[3], {500, 1100}));

    panel->sizeDelta({600, 400});  // grows 100 to each side around its pivot
    Canvas::ForceUpdateCanvases();
    c = child->GetCanvasCorners();
    // The panel's left edge is now 640 - 300 = 340, and the child keeps its 10 units from that
    // edge.
    EXPECT_TRUE(Near(c[1], {350, 1150}));
    // The window is half the reference, so canvas (350, 1150) shows at pixel (175, 575).
    EXPECT_TRUE(Near(child->GetWorldCorners()[1], {175, 575}));

    // Moved up to the canvas, it hangs from the canvas's top-left corner instead; moved out of
    // every canvas it is a root with no canvas.
    child->transform()->SetParent(ui.canvasObject->transform(), false);
    EXPECT_EQ(child->parentRect(), ui.canvasObject->GetComponent<RectTransform>());
    // The (10, -10) offset survived the move because SetParent was told not to keep the world
    // position: 0 + 10 across and 1920 - 10 up.
    EXPECT_TRUE(Near(child->GetCanvasCorners()[1], {10, 1910}));
    child->transform()->SetParent(nullptr, false);
    EXPECT_EQ(child->parentRect(), nullptr);
    EXPECT_EQ(child->rootCanvas(), nullptr);
}

TEST(RectTransformLayout, TransformScaleAndRotationTurnAboutThePivot) {
    UiScene ui(1080, 1920);
    auto* rt = ui.Box("box", {100, 100}, {100, 50})->GetComponent<RectTransform>();  // pivot at its lower-left
    rt->transform()->localScale({2, 2, 1});
    Canvas::ForceUpdateCanvases();
    auto c = rt->GetWorldCorners();
    EXPECT_TRUE(Near(c[0], {100, 100}));
    // The pivot corner stays put and the 100 × 50 box doubles away from it, to 100 + 200 and 100 +
    // 100.
    EXPECT_TRUE(Near(c[2], {300, 200}));

    // Scale goes back to 1 first, so the corners below show the rotation alone.
    rt->transform()->localScale({1, 1, 1});
    rt->transform()->localEulerAngles({0, 0, 90});  // counter-clockwise on screen
    c = rt->GetWorldCorners();
    EXPECT_TRUE(Near(c[0], {100, 100}));
    EXPECT_TRUE(Near(c[2], {50, 200}));  // the far corner (100, 50) turned to (-50, 100)
}

TEST(RectTransformLayout, MovingTheTransformMovesTheRectAndFoldsIntoAnchoredPosition) {
    UiScene ui(1080, 1920);
    auto* rt = ui.engine.world().CreateGameObject("box", ui.canvasObject->transform())->AddComponent<RectTransform>();
    rt->anchoredPosition({10, 20});
    // The Transform mirrors the pivot's place relative to the parent's pivot (the canvas centre).
    EXPECT_EQ(rt->transform()->localPosition(), Vector3(10, 20, 0));

    rt->transform()->localPosition({110, 20, 0});  // what a position tween does
    EXPECT_TRUE(Near(rt->anchoredPosition(), {110, 20}));
    // A new rect is 100 × 100 with a centred pivot, hence the 50 taken from each coordinate of the
    // pivot.
    EXPECT_TRUE(Near(rt->GetCanvasCorners()[0], {540 + 110 - 50, 960 + 20 - 50}));

    Canvas::ForceUpdateCanvases();
    // The layout pass must not count the Transform's move a second time, which would read 210.
    EXPECT_TRUE(Near(rt->anchoredPosition(), {110, 20}));
    // A later resize keeps the anchored offset, and the Transform follows the new layout.
    ui.engine.screen().SetResolution(1080, 2340, false);
    Canvas::ForceUpdateCanvases();
    // The canvas is now 2340 high with its centre at 1170, so the lower-left corner is at 540 +
    // 110 - 50 and 1170 + 20 - 50.
    EXPECT_TRUE(Near(rt->GetCanvasCorners()[0], {540 + 60, 1170 - 30}));
    EXPECT_TRUE(Near(rt->anchoredPosition(), {110, 20}));
    EXPECT_TRUE(Near(Vector2(rt->transform()->position()), {540 + 110, 1170 + 20}));
}

TEST(RectTransformLayout, SetSizeWithCurrentAnchorsAndOffsets) {
    UiScene ui(1080, 1920);
    auto* rt = ui.engine.world().CreateGameObject("bar", ui.canvasObject->transform())->AddComponent<RectTransform>();
    rt->anchorMin({0, 0.5f});
    rt->anchorMax({1, 0.5f});  // stretched horizontally, a point vertically
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 500);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 80);
    EXPECT_TRUE(Near(rt->size(), {500, 80}));
    // The horizontal anchors already span 1080 units, so a width of 500 needs a delta of -580. The
    // vertical anchors coincide, and there the delta is the height itself.
    EXPECT_TRUE(Near(rt->sizeDelta(), {500 - 1080, 80}));

    rt->Stretch();
    rt->offsetMin({20, 30});
    // Offsets run from each anchor corner to the rect's corner, so a negative offsetMax lies
    // inside the parent. Setting this one must leave the edges placed by offsetMin alone, which
    // the reads below confirm.
    rt->offsetMax({-40, -50});
    const auto c = rt->GetCanvasCorners();
    EXPECT_TRUE(Near(c[0], {20, 30}));
    EXPECT_TRUE(Near(c[2], {1040, 1870}));
    EXPECT_TRUE(Near(rt->offsetMin(), {20, 30}));
    EXPECT_TRUE(Near(rt->offsetMax(), {-40, -50}));
}

// Screens are laid out while hidden and woken later: the place they were given is where
// they show, not twice as far out.
TEST(RectTransformLayout, ARectLaidOutWhileInactiveWakesWhereItWasPut) {
    UiScene ui(1080, 1920);
    GameObject* screen = ui.engine.world().CreateGameObject("screen", ui.canvasObject->transform());
    // Deactivated before any rect is added, so both rects get their positions while hidden and
    // wake together.
    screen->SetActive(false);
    auto* panel = screen->AddComponent<RectTransform>();
    panel->anchoredPosition({0, 0});
    auto* button = ui.engine.world().CreateGameObject("button", screen->transform())->AddComponent<RectTransform>();
    button->anchoredPosition({120, -240});
    screen->SetActive(true);
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(button->anchoredPosition(), {120, -240}));
    // Applying the offset again on waking would show here as (240, -480).
    EXPECT_TRUE(Near(Vector2(button->transform()->localPosition()), {120, -240}));

    // A Transform moved before its rect existed still counts as the starting offset.
    GameObject* plain = ui.engine.world().CreateGameObject("plain", ui.canvasObject->transform());
    plain->transform()->localPosition({30, 40, 0});
    auto* late = plain->AddComponent<RectTransform>();
    EXPECT_TRUE(Near(late->anchoredPosition(), {30, 40}));
}

TEST(RectTransformLayout, AStretchedChildFillsAParentWhosePivotIsOffCentre) {
    UiScene ui(1080, 1920);
    auto* panel = ui.engine.world().CreateGameObject("panel", ui.canvasObject->transform())->AddComponent<RectTransform>();
    // The panel hangs from its top-left corner at the canvas centre, so its rect is 540..940 by
    // 660..960. A child placed from the parent's pivot instead of its rect would end up shifted by
    // half the panel.
    Apply(panel, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {400, 300}});
    auto* child = ui.engine.world().CreateGameObject("child", panel->transform())->AddComponent<RectTransform>();
    child->anchorMin({0, 0});
    child->anchorMax({1, 1});
    child->sizeDelta({0, 0});
    child->anchoredPosition({0, 0});
    Canvas::ForceUpdateCanvases();
    const auto p = panel->GetCanvasCorners(), c = child->GetCanvasCorners();
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(Near(c[i], p[i])) << i;
}
