/*
 * Checks that an object with a size fitter takes the size its layout group, layout element or text
 * asks for, and that nested objects agree after a single layout pass. FitScene owns the UI and
 * builds the fitted object; a test adds content to it, calls Canvas::ForceUpdateCanvases and then
 * reads sizes and corners back. Content has to be in place before that call, because the checks
 * look at the rects the pass leaves behind. Expected sizes are sums of children, gaps and padding,
 * except for text, where the label's own measurements are the reference.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/Text.h"
#include "platform/ui/VerticalLayoutGroup.h"

using namespace vantor;
using namespace vantor::test;

namespace {

using Fit = ContentSizeFitter::FitMode;

// Canvas units are window pixels at 1080 × 1920. Every check follows exactly one layout
// pass: a fitted size that needs a second pass to settle is the fault these tests look for.
struct FitScene {
    // Attaches the fitter before any content exists, so the caller adds the group or text
    // afterwards. The size passed in stays visible in the result on an axis left Unconstrained.
    GameObject* Fitted(Vector2 size, Fit horizontal, Fit vertical, GameObject* parent = nullptr) {
        GameObject* go = ui.Box("fitted", {0, 0}, size, parent);
        auto* f = go->AddComponent<ContentSizeFitter>();
        f->horizontalFit(horizontal);
        f->verticalFit(vertical);
        return go;
    }
    void Children(GameObject* parent, const std::vector<Vector2>& sizes) {
        for (std::size_t i = 0; i < sizes.size(); ++i) ui.Box("child" + std::to_string(i), {0, 0}, sizes[i], parent);
    }
    static Vector2 Size(GameObject* go) { return go->GetComponent<RectTransform>()->size(); }
    // Top-left corner of `go` below the top-left of `parent`, y growing down.
    static Vector2 TopLeftIn(GameObject* go, GameObject* parent) {
        const auto p = parent->GetComponent<RectTransform>()->GetCanvasCorners();
        const auto c = go->GetComponent<RectTransform>()->GetCanvasCorners();
        // Corner 1 is the top-left one. Canvas y grows upwards, so the child's top is subtracted
        // from the parent's: a top lying 85 units lower gives 85, not -85.
        return {c[1].x - p[1].x, p[1].y - c[1].y};
    }
    UiScene ui{1080, 1920};
};

struct FitCase {
    const char* name;
    Fit horizontal, vertical;
    std::function<void(FitScene&, GameObject*)> build;
    Vector2 size;
};

}  // namespace

TEST(ContentSizeFitter, SizesItsRectToItsLayoutGroup) {
    // The fitted rect starts 10 × 10; children 100 × 50, 200 × 80, 50 × 50 unless told.
    const std::vector<Vector2> three = {{100, 50}, {200, 80}, {50, 50}};
    const std::vector<FitCase> cases = {
        {"a column's height, its width left alone", Fit::Unconstrained, Fit::PreferredSize,
         [&](FitScene& s, GameObject* go) {
             auto* g = go->AddComponent<VerticalLayoutGroup>();
             g->spacing(10);
             // The last two padding values are the vertical ones: 50 + 80 + 50, two gaps of 10 and
             // 5 + 15 make 220.
             g->padding({0, 0, 5, 15});
             s.Children(go, three);
         },
         {10, 220}},
        {"a row's width, its height left alone", Fit::PreferredSize, Fit::Unconstrained,
         [&](FitScene& s, GameObject* go) {
             auto* g = go->AddComponent<HorizontalLayoutGroup>();
             g->spacing(10);
             g->padding({20, 30, 0, 0});
             s.Children(go, three);
         },
         {420, 10}},
        {"both axes of a row", Fit::PreferredSize, Fit::PreferredSize,
         [&](FitScene& s, GameObject* go) {
             go->AddComponent<HorizontalLayoutGroup>();
             s.Children(go, three);
         },
         {350, 80}},
        {"a grid of three columns", Fit::PreferredSize, Fit::PreferredSize,
         [&](FitScene& s, GameObject* go) {
             auto* g = go->AddComponent<GridLayoutGroup>();
             g->cellSize({100, 60});
             g->spacing({10, 20});
             g->constraint(GridLayoutGroup::Constraint::FixedColumnCount);
             // Seven cells at three to a row need three rows: 3 × 100 + 2 × 10 = 320 wide, 3 × 60
             // + 2 × 20 = 220 high. The children's own 1 × 1 sizes play no part.
             g->constraintCount(3);
             s.Children(go, std::vector<Vector2>(7, Vector2(1, 1)));
         },
         {320, 220}},
        {"a flexible grid's rows follow the width just fitted", Fit::MinSize, Fit::PreferredSize,
         [&](FitScene& s, GameObject* go) {
             auto* g = go->AddComponent<GridLayoutGroup>();
             // The minimum width is a single 100-unit cell. The height can be worked out only once
             // that width is applied: one column puts four cells in four rows, 4 × 60 = 240.
             g->cellSize({100, 60});
             s.Children(go, std::vector<Vector2>(4, Vector2(1, 1)));
         },
         {100, 240}},
        {"the minimum of a column with a squeezable child", Fit::Unconstrained, Fit::MinSize,
         [&](FitScene& s, GameObject* go) {
             auto* g = go->AddComponent<VerticalLayoutGroup>();
             // With heights controlled, the group counts a child's minimum instead of its current
             // size. The middle box drops from 80 to 20, so 50 + 20 + 50 = 120.
             g->childControlHeight(true);
             s.Children(go, three);
             go->transform()->GetChild(1)->gameObject()->AddComponent<LayoutElement>()->minHeight(20);
         },
         {10, 120}},
        {"the object's own layout element wins", Fit::PreferredSize, Fit::PreferredSize,
         [&](FitScene& s, GameObject* go) {
             go->AddComponent<HorizontalLayoutGroup>();
             s.Children(go, three);
             // Only the width is set, so 500 replaces the row's 350 while the height still comes
             // from the row's tallest child, 80.
             go->AddComponent<LayoutElement>()->preferredWidth(500);
         },
         {500, 80}},
        {"nothing to measure keeps the size", Fit::PreferredSize, Fit::MinSize, [](FitScene&, GameObject*) {},
         {10, 10}},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        FitScene s;
        GameObject* go = s.Fitted({10, 10}, c.horizontal, c.vertical);
        c.build(s, go);
        Canvas::ForceUpdateCanvases();
        EXPECT_TRUE(Near(FitScene::Size(go), c.size));
    }
}

TEST(ContentSizeFitter, NestedFittersSettleInOnePass) {
    // A column of rows; each row fits itself around boxes of its own, and the column fits the
    // rows. The column does not control its rows, so it stacks them at their fitted sizes,
    // which must already be known when it measures and places them.
    FitScene s;
    GameObject* column = s.Fitted({10, 10}, Fit::PreferredSize, Fit::PreferredSize);
    auto* g = column->AddComponent<VerticalLayoutGroup>();
    g->spacing(10);
    g->padding({5, 5, 5, 5});
    const std::vector<std::vector<Vector2>> rows = {{{100, 40}, {50, 70}}, {{300, 30}}, {{60, 60}, {60, 20}, {60, 90}}};
    std::vector<GameObject*> made;
    for (const auto& boxes : rows) {
        // Rows start at 1 × 1, so a column measured before its rows were fitted would come out 5 +
        // 1 + 10 + 1 + 10 + 1 + 5 = 33 high instead of 220.
        GameObject* row = s.Fitted({1, 1}, Fit::PreferredSize, Fit::PreferredSize, column);
        row->AddComponent<HorizontalLayoutGroup>()->spacing(4);
        s.Children(row, boxes);
        made.push_back(row);
    }
    Canvas::ForceUpdateCanvases();
    // Widths add up with gaps of 4, here 100 + 4 + 50 = 154, and the tallest box gives the height.
    EXPECT_TRUE(Near(FitScene::Size(made[0]), {154, 70}));
    EXPECT_TRUE(Near(FitScene::Size(made[1]), {300, 30}));
    EXPECT_TRUE(Near(FitScene::Size(made[2]), {188, 90}));
    EXPECT_TRUE(Near(FitScene::Size(column), {310, 5 + 70 + 10 + 30 + 10 + 90 + 5}));
    EXPECT_TRUE(Near(FitScene::TopLeftIn(made[1], column), {5, 85}));
    EXPECT_TRUE(Near(FitScene::TopLeftIn(made[2], column), {5, 125}));

    // A row that loses a box shrinks, and the column with it, in the next pass.
    made[2]->transform()->GetChild(2)->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(FitScene::Size(made[2]), {124, 60}));
    EXPECT_TRUE(Near(FitScene::Size(column), {310, 5 + 70 + 10 + 30 + 10 + 60 + 5}));
}

TEST(ContentSizeFitter, NestedGroupsWithoutFittersAreMeasuredThroughTheirContent) {
    // The rows have no fitters: the controlling column asks each row group what it needs.
    FitScene s;
    GameObject* column = s.Fitted({400, 10}, Fit::Unconstrained, Fit::PreferredSize);
    auto* g = column->AddComponent<VerticalLayoutGroup>();
    // Control and forced expansion together give both 1-wide rows the full 400. Widths must be
    // settled before heights, since the grid's row count depends on its width.
    g->childControlWidth(true);
    g->childForceExpandWidth(true);
    g->childControlHeight(true);
    GameObject* a = s.ui.Box("a", {0, 0}, {1, 1}, column);
    a->AddComponent<HorizontalLayoutGroup>()->padding({0, 0, 10, 10});
    s.Children(a, {{50, 40}, {50, 55}});
    GameObject* b = s.ui.Box("b", {0, 0}, {1, 1}, column);
    b->AddComponent<GridLayoutGroup>()->cellSize({100, 30});
    s.Children(b, std::vector<Vector2>(9, Vector2(1, 1)));  // four to a 400-wide row: three rows
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(FitScene::Size(a), {400, 75}));
    EXPECT_TRUE(Near(FitScene::Size(column), {400, 75 + 90}));
    EXPECT_TRUE(Near(FitScene::TopLeftIn(b, column), {0, 75}));
}

TEST(ContentSizeFitter, ALabelFitsItsText) {
    FitScene s;
    GameObject* go = s.Fitted({10, 10}, Fit::PreferredSize, Fit::PreferredSize);
    auto* label = go->AddComponent<Text>();
    label->fontSize(40);
    label->text("Leaderboard");
    Canvas::ForceUpdateCanvases();
    const Vector2 fitted = FitScene::Size(go);
    EXPECT_GT(fitted.x, 100);
    EXPECT_GT(fitted.y, 40);
    // Fitted, the label lays out on one line that just fills the rect.
    ASSERT_EQ(label->Layout().lines.size(), 1u);
    EXPECT_NEAR(label->Layout().lines[0].width, fitted.x, 0.5f);

    // A column of labels fits them stacked, each at its own height.
    FitScene column;
    GameObject* list = column.Fitted({600, 10}, Fit::Unconstrained, Fit::PreferredSize);
    auto* g = list->AddComponent<VerticalLayoutGroup>();
    g->childControlHeight(true);
    float total = 0;
    for (int size : {20, 40, 60}) {
        auto* t = column.ui.Add<Text>("label", {0, 0}, {600, 10}, list);
        t->fontSize(size);
        t->text("Rank");
        // Read after font size and text are set, as the height depends on both. The column has no
        // spacing or padding set, so its height must equal this plain sum.
        total += t->preferredHeight();
    }
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(FitScene::Size(list).y, total, 0.01f);
    // The font sizes add up to 120; this bound keeps the comparison above from passing on labels
    // that measure nothing.
    EXPECT_GT(total, 120);
}

TEST(ContentSizeFitter, StretchedContentFitsItsHeightAndFollowsItsParentsWidth) {
    // A list's content as a scroll view holds it: pinned to the top, as wide as the view.
    FitScene s;
    GameObject* view = s.ui.Box("view", {100, 100}, {400, 600});
    GameObject* content = s.Fitted({0, 0}, Fit::Unconstrained, Fit::PreferredSize, view);
    auto* rt = content->GetComponent<RectTransform>();
    // Anchors at x 0 and 1 tie the width to the view: 400 plus a sizeDelta.x of 0. Both y anchors
    // sit at the top, so sizeDelta.y is the height itself.
    rt->anchorMin({0, 1});
    rt->anchorMax({1, 1});
    // With the pivot on the top edge the rect grows downwards, so its top stays on the view's top
    // while the height goes from 0 to 1200.
    rt->pivot({0.5f, 1});
    rt->anchoredPosition({0, 0});
    rt->sizeDelta({0, 0});
    auto* g = content->AddComponent<VerticalLayoutGroup>();
    g->childControlWidth(true);
    g->childForceExpandWidth(true);
    s.Children(content, std::vector<Vector2>(12, Vector2(10, 100)));
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(FitScene::Size(content), {400, 1200}));
    EXPECT_TRUE(Near(FitScene::TopLeftIn(content, view), {0, 0}));

    view->GetComponent<RectTransform>()->sizeDelta({500, 600});
    Canvas::ForceUpdateCanvases();
    EXPECT_TRUE(Near(FitScene::Size(content), {500, 1200}));
    EXPECT_TRUE(Near(FitScene::Size(content->transform()->GetChild(11)->gameObject()), {500, 100}));
}
