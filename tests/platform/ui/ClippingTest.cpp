// Rect masks, stencil masks and canvas groups: what is drawn and what can be tapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/UiDrawListBuilder.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// 540 x 960 window: the canvas is 1080 x 1920 units at half a pixel per unit.
struct ClipScene {
    UiDrawList Build() {
        UiDrawList list;
        BuildUiDrawList(ui.engine.world(), ui.engine.screen(), list);
        return list;
    }
    Image* Panel(const std::string& name, Vector2 min, Vector2 size, GameObject* parent = nullptr) {
        return ui.Add<Image>(name, min, size, parent);
    }
    // Whatever the event system finds topmost at a window point, by name ("" for nothing).
    std::string HitAt(Vector2 windowPoint) {
        Canvas::ForceUpdateCanvases(ui.engine.world(), ui.engine.screen());
        GameObject* go = EventSystem::current()->Raycast(windowPoint).gameObject.get();
        return go ? go->name() : "";
    }
    UiScene ui{540, 960};
};

}  // namespace

TEST(RectMask, NestedMasksScissorToTheirOverlapAndCullWhatLiesOutside) {
    ClipScene s;
    GameObject* outer = s.Panel("outer", {100, 100}, {600, 600})->gameObject();
    outer->AddComponent<RectMask2D>();
    GameObject* inner = s.ui.Box("inner", {400, 200}, {400, 200}, outer);  // sticks out to the right
    inner->AddComponent<RectMask2D>();
    s.Panel("inside both", {0, 0}, {100, 100}, inner);
    s.Panel("beyond the inner mask", {0, 300}, {100, 100}, inner);
    s.Panel("outside everything", {1000, 1500}, {50, 50});

    const UiDrawList list = s.Build();
    ASSERT_EQ(list.batches.size(), 3u) << "unclipped outer panel, the child clipped twice, the far panel";
    const UiBatch& outerBatch = list.batches[0];
    EXPECT_TRUE(outerBatch.clipped) << "a mask clips its own graphic too";
    EXPECT_EQ(outerBatch.clip, (Rect{50, 50, 300, 300}));
    const UiBatch& child = list.batches[1];
    ASSERT_TRUE(child.clipped);
    // Outer: x 50..350, y 50..350 px. Inner: x 250..450, y 150..250 px. Overlap: x 250..350.
    EXPECT_EQ(child.clip, (Rect{250, 150, 100, 100}));
    EXPECT_EQ(child.indexCount, 6u) << "the child above the inner mask is not drawn at all";
    EXPECT_FALSE(list.batches[2].clipped);
    EXPECT_FALSE(list.usesStencil);
}

TEST(RectMask, TapsOnClippedAwayPartsFallThroughToWhatIsVisibleThere) {
    ClipScene s;
    s.Panel("backdrop", {0, 0}, {1080, 1920});
    GameObject* viewport = s.ui.Box("viewport", {100, 100}, {400, 400});
    viewport->AddComponent<RectMask2D>();
    // A list row half out of the viewport, as in a scrolled list.
    s.Panel("row", {200, 300}, {400, 200}, viewport);

    struct Case {
        Vector2 point;  // window pixels
        const char* hit;
    };
    const std::vector<Case> cases = {
        {{200, 250}, "row"},        // units (400, 500): inside the row and the viewport
        {{280, 250}, "backdrop"},   // units (560, 500): the row goes on, but clipped away here
        {{200, 320}, "backdrop"},   // above the viewport
        {{100, 100}, "backdrop"},   // inside the viewport, off the row: the viewport has no graphic
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(s.HitAt(c.point), c.hit);
    }
}

TEST(StencilMask, ChildrenDrawBetweenTheMaskRaisingAndLoweringTheStencilAndMasksNest) {
    ClipScene s;
    Image* frame = s.Panel("frame", {100, 100}, {300, 300});
    frame->gameObject()->AddComponent<Mask>();
    Image* inner = s.Panel("inner frame", {50, 50}, {200, 200}, frame->gameObject());
    inner->gameObject()->AddComponent<Mask>()->showMaskGraphic(false);
    s.Panel("avatar", {0, 0}, {200, 200}, inner->gameObject());
    s.Panel("after", {700, 700}, {100, 100});

    const UiDrawList list = s.Build();
    EXPECT_TRUE(list.usesStencil);
    struct Want {
        UiStencil stencil;
        int ref;
        bool colour;
    };
    const std::vector<Want> want = {
        {UiStencil::Raise, 0, true},   // frame shape, drawn
        {UiStencil::Raise, 1, false},  // inner shape, hidden
        {UiStencil::Test, 2, true},    // avatar inside both
        {UiStencil::Lower, 1, false},  // inner off again
        {UiStencil::Lower, 0, false},  // frame off again
        {UiStencil::Test, 0, true},    // the rest of the screen
    };
    ASSERT_EQ(list.batches.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list.batches[i].stencil, want[i].stencil);
        EXPECT_EQ(list.batches[i].stencilRef, want[i].ref);
        EXPECT_EQ(list.batches[i].colorWrite, want[i].colour);
    }
}

TEST(StencilMask, ChildrenTakeTapsOnlyInsideTheMaskGraphic) {
    ClipScene s;
    Image* frame = s.Panel("frame", {100, 100}, {200, 200});
    frame->raycastTarget(false);
    frame->gameObject()->AddComponent<Mask>();
    s.Panel("avatar", {-100, -100}, {400, 400}, frame->gameObject());  // larger than its frame
    EXPECT_EQ(s.HitAt({100, 100}), "avatar") << "units (200, 200): inside the frame";
    EXPECT_EQ(s.HitAt({40, 40}), "") << "units (80, 80): on the avatar's rect, outside the frame";

    frame->gameObject()->GetComponent<Mask>()->enabled(false);
    EXPECT_EQ(s.HitAt({40, 40}), "avatar") << "a disabled mask clips nothing";
}

TEST(CanvasGroup, AlphaMultipliesDownTheTreeUnlessAGroupIgnoresItsParents) {
    ClipScene s;
    Image* panel = s.Panel("panel", {0, 0}, {500, 500});
    panel->gameObject()->AddComponent<CanvasGroup>()->alpha(0.5f);
    Image* row = s.Panel("row", {0, 0}, {100, 100}, panel->gameObject());
    row->color({1, 1, 1, 0.8f});
    auto* rowGroup = row->gameObject()->AddComponent<CanvasGroup>();
    rowGroup->alpha(0.5f);
    Image* badge = s.Panel("badge", {0, 0}, {50, 50}, row->gameObject());
    badge->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups(true);

    UiDrawList list = s.Build();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_FLOAT_EQ(list.vertices[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.8f * 0.25f) << "groups multiply, and with the graphic's own alpha";
    EXPECT_FLOAT_EQ(list.vertices[8].color.a, 1.0f) << "ignoreParentGroups starts a fresh chain";

    rowGroup->enabled(false);
    list = s.Build();
    EXPECT_FLOAT_EQ(list.vertices[4].color.a, 0.8f * 0.5f) << "a disabled group counts for nothing";
}

TEST(CanvasGroup, ASubTreeThatDoesNotBlockRaycastsLetsTapsThroughToTheButtonBelow) {
    ClipScene s;
    auto* below = s.Panel("below", {100, 100}, {200, 100})->gameObject()->AddComponent<Button>();
    int clicks = 0;
    below->onClick.Subscribe([&] { ++clicks; });
    Image* toast = s.Panel("toast", {0, 0}, {1080, 1920});
    auto* group = toast->gameObject()->AddComponent<CanvasGroup>();

    s.ui.Tap({100, 75});
    EXPECT_EQ(clicks, 0) << "the toast covers the button";
    group->blocksRaycasts(false);
    s.ui.Tap({100, 75});
    EXPECT_EQ(clicks, 1);
}

TEST(CanvasGroup, AGroupThatIsNotInteractableDisablesTheControlsBelowAndTheyLookIt) {
    ClipScene s;
    GameObject* page = s.ui.Box("page", {0, 0}, {1080, 1920});
    auto* group = page->AddComponent<CanvasGroup>();
    Image* look = s.Panel("button", {100, 100}, {200, 100}, page);
    auto* button = look->gameObject()->AddComponent<Button>();
    ColorBlock colors = button->colors();
    colors.fadeDuration = 0;
    button->colors(colors);
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });

    group->interactable(false);
    s.ui.Tick();
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->currentState(), Selectable::State::Disabled);
    EXPECT_EQ(look->transitionTint(), colors.disabledColor);
    s.ui.Tap({100, 75});
    EXPECT_EQ(clicks, 0);

    group->interactable(true);
    s.ui.Tick();
    EXPECT_EQ(look->transitionTint(), colors.highlightedColor) << "the look comes back (the pointer still hovers)";
    s.ui.Tap({100, 75});
    EXPECT_EQ(clicks, 1);
}

TEST(RectMask, AMaskAddedOrRemovedLaterTakesEffectOnTheNextFrame) {
    ClipScene s;
    GameObject* viewport = s.Panel("viewport", {100, 100}, {200, 200})->gameObject();
    s.Panel("row", {0, 0}, {400, 100}, viewport);
    EXPECT_FALSE(s.Build().batches[0].clipped);

    viewport->AddComponent<RectMask2D>();
    UiDrawList list = s.Build();
    ASSERT_FALSE(list.batches.empty());
    EXPECT_TRUE(list.batches[0].clipped);
    EXPECT_EQ(s.HitAt({225, 75}), "") << "units (450, 150): on the row, past the new mask";

    s.ui.engine.world().Destroy(viewport->GetComponent<RectMask2D>());
    s.ui.Tick();  // destruction lands at the end of the frame
    EXPECT_FALSE(s.Build().batches[0].clipped);
    EXPECT_EQ(s.HitAt({225, 75}), "row");
}
