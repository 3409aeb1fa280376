/*
 * Builds the tab bar under a bare canvas with the resource folder registered, runs one frame and a
 * forced canvas layout, and then measures what came out. The checks walk the tabs from left to
 * right and carry a running left edge, so order, width and gaps are all tested by one sum.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/TabBarPrefab.h"
#include "screens/widgets/UI_ButtonTab.h"
#include "screens/widgets/UI_ButtonTabGroup.h"

namespace vantor {
namespace {

TEST(TabBarPrefab, BuildsOneTouchSizedTabPerScreenInOrderAlongTheBottom) {
    Engine engine;
    engine.resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
    GameObject* canvas = GameObject::Create("Menu");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    UI_ButtonTabGroup* bar = BuildTabBar(canvas->transform());
    ASSERT_NE(bar, nullptr);
    // The bar is measured after a frame has run, because its first frame is what fills in the
    // width and places the tabs.
    engine.Tick(1.0 / 30);
    Canvas::ForceUpdateCanvases();

    ASSERT_EQ(bar->buttons.size(), 5u);
    const float width = canvas->GetComponent<RectTransform>()->size().x;
    EXPECT_FLOAT_EQ(bar->groupWidth, width) << "the bar spans the canvas";
    // Tab positions are local to the bar's centre, so a width of 1080 starts at -540. Five tabs of
    // 360 and four times 180 bring the sum to 540, the right edge.
    float left = -width / 2;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        UI_ButtonTab* tab = bar->buttons[i].get();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(static_cast<int>(tab->uiType), i);
        ASSERT_TRUE(tab->button);
        ASSERT_TRUE(tab->iconImage);
        EXPECT_TRUE(tab->iconImage->sprite()) << "every tab has its icon";
        ASSERT_TRUE(tab->nameUI);
        EXPECT_FALSE(tab->nameUI->gameObject()->GetComponent<Text>()->text().empty());
        const Vector2 size = tab->GetComponent<RectTransform>()->sizeDelta();
        EXPECT_GE(size.x, 120);
        EXPECT_GE(size.y, 120);
        // Side by side with no gap, together the bar's width.
        EXPECT_NEAR(tab->transform()->localPosition().x - size.x / 2, left, 0.01f);
        left += size.x;
    }
    EXPECT_NEAR(left, width / 2, 0.01f);
    EXPECT_TRUE(bar->buttons[0]->highlighted());

    // The bar sits on the bottom edge of the canvas.
    const auto corners = bar->GetComponent<RectTransform>()->GetCanvasCorners();
    // Corner 0 gives the lower edge and corner 1 the upper one, in canvas units counted up from
    // the bottom.
    EXPECT_GE(corners[0].y, 0);
    EXPECT_LT(corners[1].y, 240);
}

}  // namespace
}  // namespace vantor
