/*
 * Checks how rows, columns and grids place their children, which sizes they report for their
 * content, and that they notice later changes. A GroupScene holds one group and its children; a
 * case configures the group, Canvas::ForceUpdateCanvases runs the layout, and Measure reads the
 * boxes back from the group's top-left corner. The order matters, since before the update the
 * children still sit where they were created. The size test skips that pass and asks the group for
 * ContentSize directly. Cases carry functions that run on a new scene, so no case inherits the
 * settings of another.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// A child's box measured from the group's top-left corner, y growing down.
struct Box {
    float x, y, w, h;
};

// A 1000 × 200 group at the canvas's lower-left with children of the given sizes.
struct GroupScene {
    explicit GroupScene(Vector2 groupSize, const std::vector<Vector2>& childSizes) {
        // All children start at the group's lower-left corner with their own size, so a box found
        // elsewhere was moved by the layout. A child left out of the layout can be recognised by
        // still being there.
        group = ui.Box("group", {0, 0}, groupSize);
        for (std::size_t i = 0; i < childSizes.size(); ++i)
            children.push_back(ui.Box("child" + std::to_string(i), {0, 0}, childSizes[i], group)->GetComponent<RectTransform>());
    }
    // The corners are used as 0 lower-left, 1 upper-left and 2 upper-right. Canvas y grows
    // upwards, so the distance from the top is the group's top minus the child's: a 50-high child
    // at the bottom of a 1000-high group has its top at 50 and measures y = 950.
    Box Measure(std::size_t i) const {
        const auto g = group->GetComponent<RectTransform>()->GetCanvasCorners();
        const auto c = children[i]->GetCanvasCorners();
        return {c[1].x - g[1].x, g[1].y - c[1].y, c[2].x - c[1].x, c[1].y - c[0].y};
    }
    void Check(const std::vector<Box>& expected) const {
        // A failed ASSERT returns from Check alone and keeps the loop from reading past the
        // shorter list; the calling test carries on.
        ASSERT_EQ(expected.size(), children.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Box b = Measure(i);
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_NEAR(b.x, expected[i].x, 0.01f);
            EXPECT_NEAR(b.y, expected[i].y, 0.01f);
            EXPECT_NEAR(b.w, expected[i].w, 0.01f);
            EXPECT_NEAR(b.h, expected[i].h, 0.01f);
        }
    }
    UiScene ui{1080, 1920};
    GameObject* group;
    // Indices here follow the order of creation, not the sibling order. A test that destroys a
    // child or takes it out of the group also erases its pointer.
    std::vector<RectTransform*> children;
};

struct RowCase {
    const char* name;
    std::function<void(HorizontalLayoutGroup&)> configure;
    std::vector<Box> expected;
};

}  // namespace

TEST(LayoutGroups, HorizontalRowPlacesChildrenWithSpacingPaddingAndAlignment) {
    // Children 100×50, 200×80, 50×50; spacing 10; padding left 20, top 5 → 980 × 195 of room,
    // the row itself 370 wide, leaving 610 spare.
    const float slot = 610.0f / 3;
    // Alignment moves the row as a block along x but each child by itself along y. Centred, the
    // row starts at 20 + 610 / 2 = 325, and a 50-high child sits at 5 + (195 - 50) / 2 = 77.5
    // while the 80-high one sits at 62.5. At the lower right these become 20 + 610 = 630, 200 - 50
    // = 150 and 120.
    const std::vector<RowCase> cases = {
        {"upper left", [](HorizontalLayoutGroup&) {},
         {{20, 5, 100, 50}, {130, 5, 200, 80}, {340, 5, 50, 50}}},
        {"middle centre",
         [](HorizontalLayoutGroup& g) { g.childAlignment(TextAnchor::MiddleCenter); },
         {{325, 77.5f, 100, 50}, {435, 62.5f, 200, 80}, {645, 77.5f, 50, 50}}},
        {"lower right",
         [](HorizontalLayoutGroup& g) { g.childAlignment(TextAnchor::LowerRight); },
         {{630, 150, 100, 50}, {740, 120, 200, 80}, {950, 150, 50, 50}}},
        {"controlled, force-expanded height fills the padded height",
         [](HorizontalLayoutGroup& g) {
             // Height runs across the row, so it is not shared: every child gets the whole 200 - 5
             // = 195.
             g.childControlHeight(true);
             g.childForceExpandHeight(true);
         },
         {{20, 5, 100, 195}, {130, 5, 200, 195}, {340, 5, 50, 195}}},
        {"force-expanded width without control widens the slots, not the children",
         [](HorizontalLayoutGroup& g) { g.childForceExpandWidth(true); },
         {{20, 5, 100, 50}, {20 + 100 + slot + 10, 5, 200, 80}, {20 + 300 + 2 * slot + 20, 5, 50, 50}}},
        {"controlled, force-expanded width grows the children",
         [](HorizontalLayoutGroup& g) {
             // The children start at the same x as in the case before, the second at 20 + 303.33 +
             // 10 = 333.33, but now each one fills its slot. Expanding moves the children, and
             // control is what allows the group to resize them.
             g.childControlWidth(true);
             g.childForceExpandWidth(true);
         },
         {{20, 5, 100 + slot, 50}, {30 + 100 + slot, 5, 200 + slot, 80}, {40 + 300 + 2 * slot, 5, 50 + slot, 50}}},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        GroupScene s({1000, 200}, {{100, 50}, {200, 80}, {50, 50}});
        auto* g = s.group->AddComponent<HorizontalLayoutGroup>();
        g->spacing(10);
        // Padding is given as left, right, top, bottom.
        g->padding({20, 0, 5, 0});
        c.configure(*g);
        // Runs the layout now, without waiting for a frame; measuring earlier would find the
        // children still at their starting place.
        Canvas::ForceUpdateCanvases();
        s.Check(c.expected);
    }
}

TEST(LayoutGroups, VerticalColumnStacksTopDownAndHonoursLayoutElements) {
    GroupScene s({300, 1000}, {{100, 50}, {200, 80}, {50, 50}});
    auto* g = s.group->AddComponent<VerticalLayoutGroup>();
    g->spacing(10);
    g->padding({10, 10, 20, 0});
    g->childAlignment(TextAnchor::UpperCenter);
    g->childControlWidth(true);
    // The middle child asks for a height of 120 and takes no part in the width.
    auto* e = s.children[1]->gameObject()->AddComponent<LayoutElement>();
    e->preferredHeight(120);
    // Without this the group would leave heights alone and the preferred 120 would count for
    // nothing. The first child has no layout element and keeps its 50, so the second starts at 20
    // + 50 + 10 = 80.
    g->childControlHeight(true);
    s.children[2]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout(true);
    Canvas::ForceUpdateCanvases();
    // Controlled width without force expand: the preferred (current) width, at most the room (280).
    EXPECT_NEAR(s.Measure(0).x, 10 + (280 - 100) / 2.0f, 0.01f);
    EXPECT_NEAR(s.Measure(0).y, 20, 0.01f);
    EXPECT_NEAR(s.Measure(1).y, 80, 0.01f);
    EXPECT_NEAR(s.Measure(1).h, 120, 0.01f);
    EXPECT_NEAR(s.Measure(1).w, 200, 0.01f);
    // The ignored child keeps the place it was given.
    EXPECT_NEAR(s.Measure(2).x, 0, 0.01f);
    EXPECT_NEAR(s.Measure(2).y, 1000 - 50, 0.01f);
    // An inactive child leaves no gap.
    s.children[0]->gameObject()->SetActive(false);
    // With the first child inactive, neither its height nor its spacing counts, and the second
    // moves up to the top padding of 20.
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(s.Measure(1).y, 20, 0.01f);
}

namespace {

struct GridCase {
    const char* name;
    std::function<void(GridLayoutGroup&)> configure;
    std::vector<Vector2> topLeft;  // expected cell corners from the group's top-left
};

}  // namespace

TEST(LayoutGroups, GridFillsCellsByConstraintCornerAndAxis) {
    using C = GridLayoutGroup::Constraint;
    // Five children in cells of 100 with gaps of 10. In the flexible case nine columns take 9 *
    // 100 + 8 * 10 = 980 of the 1000 units and ten would need 1090, so all five fit in the first
    // row.
    const std::vector<GridCase> cases = {
        {"flexible: as many columns as fit (9)", [](GridLayoutGroup&) {},
         {{0, 0}, {110, 0}, {220, 0}, {330, 0}, {440, 0}}},
        {"two fixed columns",
         [](GridLayoutGroup& g) {
             g.constraint(C::FixedColumnCount);
             g.constraintCount(2);
         },
         {{0, 0}, {110, 0}, {0, 110}, {110, 110}, {0, 220}}},
        {"two fixed rows fill row by row",
         [](GridLayoutGroup& g) {
             // Five children over two rows need three columns, 5 / 2 rounded up. The first row
             // takes three children and the second the other two.
             g.constraint(C::FixedRowCount);
             g.constraintCount(2);
         },
         {{0, 0}, {110, 0}, {220, 0}, {0, 110}, {110, 110}}},
        {"two fixed rows filled column by column",
         [](GridLayoutGroup& g) {
             g.constraint(C::FixedRowCount);
             g.constraintCount(2);
             // The rows and columns stay as in the case before, but children now run down a column
             // before moving on to the next.
             g.startAxis(GridLayoutGroup::Axis::Vertical);
         },
         {{0, 0}, {0, 110}, {110, 0}, {110, 110}, {220, 0}}},
        {"starting from the lower-right corner",
         [](GridLayoutGroup& g) {
             g.constraint(C::FixedColumnCount);
             g.constraintCount(2);
             // The corner changes the order inside the block, not the place of the block. It is
             // 210 × 320 and stays at the group's upper left, so the first child gets (110, 220),
             // its lower-right cell, and the fifth ends up alone in the top row.
             g.startCorner(GridLayoutGroup::Corner::LowerRight);
         },
         {{110, 220}, {0, 220}, {110, 110}, {0, 110}, {110, 0}}},
        {"the used block centred, with padding",
         [](GridLayoutGroup& g) {
             g.constraint(C::FixedColumnCount);
             g.constraintCount(2);
             // The block is centred in the room left by the padding: x = 100 + (900 - 210) / 2 =
             // 445 and y = (1000 - 320) / 2 = 340.
             g.childAlignment(TextAnchor::MiddleCenter);
             g.padding({100, 0, 0, 0});
         },
         // 900 × 1000 of room, a 210 × 320 block.
         {{445, 340}, {555, 340}, {445, 450}, {555, 450}, {445, 560}}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The children are 30 × 30, unlike the cells, so measuring 100 × 100 proves that the grid
        // sets their size.
        GroupScene s({1000, 1000}, std::vector<Vector2>(5, Vector2(30, 30)));
        auto* g = s.group->AddComponent<GridLayoutGroup>();
        g->cellSize({100, 100});
        g->spacing({10, 10});
        // Runs after the shared settings, so a case can add to them or replace them.
        c.configure(*g);
        Canvas::ForceUpdateCanvases();
        for (std::size_t i = 0; i < c.topLeft.size(); ++i) {
            SCOPED_TRACE("cell " + std::to_string(i));
            const Box b = s.Measure(i);
            EXPECT_TRUE(Near({b.x, b.y}, c.topLeft[i], 0.01f));
            EXPECT_TRUE(Near({b.w, b.h}, {100, 100}, 0.01f));
        }
    }
}

namespace {

// Expected sizes read minimum, preferred, flexible. The build function returns the group it made,
// because the cases use different kinds of group.
struct SizeCase {
    const char* name;
    std::vector<Vector2> children;
    std::function<LayoutGroup*(GroupScene&)> build;
    LayoutSize width, height;
};

void ExpectSize(const LayoutSize& got, const LayoutSize& want) {
    EXPECT_NEAR(got.min, want.min, 0.01f);
    EXPECT_NEAR(got.preferred, want.preferred, 0.01f);
    EXPECT_NEAR(got.flexible, want.flexible, 0.01f);
}

// Returns the concrete group type, so callers can go on with setters that only that type has.
template <class Group>
Group* WithPadding(GroupScene& s) {
    auto* g = s.group->AddComponent<Group>();
    g->padding({10, 20, 5, 15});  // 30 across, 20 down
    return g;
}

HorizontalOrVerticalLayoutGroup* Column(GroupScene& s) {
    auto* g = WithPadding<VerticalLayoutGroup>(s);
    // With three children the two gaps add 20 to the height. The width is that of the widest child
    // plus the padding: 200 + 30 = 230.
    g->spacing(10);
    return g;
}

GridLayoutGroup* Grid(GroupScene& s, GridLayoutGroup::Constraint constraint, int count) {
    auto* g = WithPadding<GridLayoutGroup>(s);
    g->cellSize({100, 100});
    g->spacing({10, 10});
    g->constraint(constraint);
    g->constraintCount(count);
    return g;
}

// Every call adds another component, so a case that sets several values on one child keeps the
// returned pointer.
LayoutElement* Element(GroupScene& s, std::size_t child) {
    return s.children[child]->gameObject()->AddComponent<LayoutElement>();
}

}  // namespace

TEST(LayoutGroups, ReportTheSizeOfTheirContent) {
    using C = GridLayoutGroup::Constraint;
    const std::vector<Vector2> three = {{100, 50}, {200, 80}, {50, 50}};
    const std::vector<Vector2> five(5, Vector2(30, 30));
    const std::vector<SizeCase> cases = {
        {"column: padding, spacing and the children as they are", three, [](GroupScene& s) { return Column(s); },
         {230, 230, 0}, {220, 220, 0}},
        {"column controlling heights reads the layout elements", three,
         [](GroupScene& s) {
             auto* g = Column(s);
             // Control makes the column read the element in place of the child's height of 80. The
             // minimum is 50 + 30 + 50, the preferred 50 + 120 + 50, each with 20 of gaps and 20
             // of padding: 170 and 260. Children without an element use their own height for both.
             g->childControlHeight(true);
             auto* e = Element(s, 1);
             e->minHeight(30);
             e->preferredHeight(120);
             e->flexibleHeight(2);
             return g;
         },
         {230, 230, 0}, {170, 260, 2}},
        {"a preferred height the column does not control is not used", three,
         [](GroupScene& s) {
             auto* g = Column(s);
             Element(s, 1)->preferredHeight(120);
             return g;
         },
         {230, 230, 0}, {220, 220, 0}},
        {"a row of force-expanded widths is flexible", three,
         [](GroupScene& s) {
             auto* g = s.group->AddComponent<HorizontalLayoutGroup>();
             g->spacing(10);
             // Each of the three children counts as flexible with a weight of 1, hence 3. The
             // minimum and preferred widths stay 370, and the height is that of the tallest child,
             // 80.
             g->childForceExpandWidth(true);
             return g;
         },
         {370, 370, 3}, {80, 80, 0}},
        {"ignored and inactive children take no room", three,
         [](GroupScene& s) {
             auto* g = s.group->AddComponent<HorizontalLayoutGroup>();
             g->spacing(10);
             // One child remains, so there is no spacing either: the size is exactly its 100 × 50.
             Element(s, 1)->ignoreLayout(true);
             s.children[2]->gameObject()->SetActive(false);
             return g;
         },
         {100, 100, 0}, {50, 50, 0}},
        {"an empty group is its padding", {}, [](GroupScene& s) { return Column(s); }, {30, 30, 0}, {20, 20, 0}},
        {"a nested group counts as its content", three,
         [](GroupScene& s) {
             auto* g = Column(s);
             // Control on both axes makes the column ask the inner row for its content instead of
             // using that child's 200 × 80 box. The row is 60 + 5 + 70 = 135 wide and 90 high, so
             // the column reports 135 + 30 = 165 and 50 + 90 + 50 + 20 + 20 = 230.
             g->childControlWidth(true);
             g->childControlHeight(true);
             // The middle child becomes a row of a 60 × 40 and a 70 × 90 box, 5 apart.
             auto* row = s.children[1]->gameObject()->AddComponent<HorizontalLayoutGroup>();
             row->spacing(5);
             s.ui.Box("a", {0, 0}, {60, 40}, s.children[1]->gameObject());
             s.ui.Box("b", {0, 0}, {70, 90}, s.children[1]->gameObject());
             return g;
         },
         {165, 165, 0}, {230, 230, 0}},
        {"grid of two fixed columns", five, [](GroupScene& s) { return Grid(s, C::FixedColumnCount, 2); },
         {240, 240, 0}, {340, 340, 0}},
        {"grid of two fixed rows", five, [](GroupScene& s) { return Grid(s, C::FixedRowCount, 2); }, {350, 350, 0},
         {230, 230, 0}},
        {"four columns filled column by column use three", five,
         [](GroupScene& s) {
             // Five children in four columns need two rows. Filled downwards, two to a column,
             // they reach just three columns: 320 + 30 = 350 wide and 210 + 20 = 230 high.
             auto* g = Grid(s, C::FixedColumnCount, 4);
             g->startAxis(GridLayoutGroup::Axis::Vertical);
             return g;
         },
         {350, 350, 0}, {230, 230, 0}},
        {"flexible grid: one cell at least, a square block preferred, rows by the width", five,
         [](GroupScene& s) { return Grid(s, C::Flexible, 1); }, {130, 350, 0}, {120, 120, 0}},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The group's size matters for the flexible grid. Its width is a minimum of one cell, 100
        // + 30, and a preferred three columns, the smallest square that holds five: 320 + 30. Its
        // height follows the actual width: 1000 - 30 = 970 has room for eight columns, so the five
        // children take one row, 100 + 20 = 120.
        GroupScene s({1000, 1000}, c.children);
        LayoutGroup* g = c.build(s);
        {
            SCOPED_TRACE("width");
            // Axis 0 is the width and axis 1 the height.
            ExpectSize(g->ContentSize(0), c.width);
        }
        {
            SCOPED_TRACE("height");
            ExpectSize(g->ContentSize(1), c.height);
        }
    }
}

TEST(LayoutGroups, FollowChildrenThatComeGoOrMoveAfterTheFirstPass) {
    // A column of three 100-unit boxes 10 apart; each case changes the children after one
    // pass, and the next pass must see the change.
    struct Case {
        const char* name;
        std::function<void(GroupScene&)> change;
        std::vector<float> tops;  // of children 0, 1, 2 (and a new one), from the group's top
    };
    // Tops follow the children list, not the order on screen: moving child 2 to the front gives it
    // 0 and pushes the others to 110 and 220. The ignored child keeps the 0 it got from the first
    // pass while the next one moves up to 0 as well. A height of 40 puts the others at 40 + 10 =
    // 50 and 50 + 110 = 160.
    const std::vector<Case> cases = {
        {"reordered", [](GroupScene& s) { s.children[2]->transform()->SetSiblingIndex(0); }, {110, 220, 0}},
        {"one left out by a layout element added later",
         [](GroupScene& s) { s.children[0]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout(true); },
         {0, 0, 110}},
        {"one given a height by a layout element added later",
         [](GroupScene& s) { s.children[0]->gameObject()->AddComponent<LayoutElement>()->preferredHeight(40); },
         {0, 50, 160}},
        {"one moved to another parent",
         [](GroupScene& s) {
             s.children[1]->transform()->SetParent(s.ui.canvasObject->transform(), false);
             // The expected tops cover just the children still in the group, so the list has to
             // shrink with it.
             s.children.erase(s.children.begin() + 1);
         },
         {0, 110}},
        {"one added", [](GroupScene& s) { s.children.push_back(s.ui.Box("new", {0, 0}, {50, 100}, s.group)->GetComponent<RectTransform>()); },
         {0, 110, 220, 330}},
        {"one destroyed",
         [](GroupScene& s) {
             s.ui.engine.world().Destroy(s.children[0]->gameObject());
             s.ui.Tick();  // destruction happens at the end of the frame
             // The pointer must go before the second pass is measured, because its object no
             // longer exists after the Tick.
             s.children.erase(s.children.begin());
         },
         {0, 110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupScene s({300, 1000}, std::vector<Vector2>(3, Vector2(50, 100)));
        auto* g = s.group->AddComponent<VerticalLayoutGroup>();
        g->spacing(10);
        // Needed for the case with a preferred height of 40, which the column would otherwise
        // ignore. Children without a layout element keep their 100.
        g->childControlHeight(true);
        // Settles the layout with the original children, so that the second pass has an earlier
        // result to replace. Without it the change would merely be part of the first layout.
        Canvas::ForceUpdateCanvases();
        c.change(s);
        Canvas::ForceUpdateCanvases();
        // Stops a case whose change left the list out of step with its tops, before the loop
        // indexes both.
        ASSERT_EQ(s.children.size(), c.tops.size());
        for (std::size_t i = 0; i < c.tops.size(); ++i) {
            if (s.children[i]->transform()->parent() != s.group->transform()) continue;
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_NEAR(s.Measure(i).y, c.tops[i], 0.01f);
        }
    }
}
