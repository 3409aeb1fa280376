// The "uilist" sample: every row fits in the scroll content, the list glides until it is
// touched, and whichever end it is at, only the rows inside its viewport are drawn.
#include <gtest/gtest.h>

#include "content/SceneTable.h"
#include "content/ScrollListScene.h"
#include "platform/core/Core.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDrawListBuilder.h"

using namespace vantor;

namespace {

struct ListScene : ::testing::Test {
    Engine engine;
    ScrollRect* scroll = nullptr;

    void SetUp() override {
        engine.screen().SetResolution(540, 960, false);
        RegisterGameScenes(engine.scenes());
        ASSERT_TRUE(engine.scenes().LoadScene("uilist"));
        engine.Tick(1.0 / 30);
        Tick();
        scroll = engine.world().FindObjectOfType<ScrollRect>();
        ASSERT_TRUE(scroll);
    }
    void Tick() { engine.Tick(1.0 / 30); }
    int VerticesDrawn() {
        UiDrawList list;
        BuildUiDrawList(engine.world(), engine.screen(), list);
        return static_cast<int>(list.vertices.size());
    }
};

}  // namespace

TEST_F(ListScene, TheContentHoldsEveryRowAndGlidesUntilTouched) {
    using namespace uilist;
    const float wanted = kRows * kRowHeight + (kRows - 1) * kRowSpacing + 48;  // rows, gaps, padding
    EXPECT_NEAR(scroll->content()->size().y, wanted, 0.5f);

    const float before = scroll->verticalNormalizedPosition();
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_NE(scroll->verticalNormalizedPosition(), before) << "it moves on its own";

    engine.input().QueuePointerDown({270, 480});
    Tick();
    const float held = scroll->verticalNormalizedPosition();
    for (int i = 0; i < 30; ++i) Tick();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), held, 1e-3f) << "a touch hands it to the player";
}

TEST_F(ListScene, OnlyTheRowsInsideTheViewportAreDrawnAtEitherEnd) {
    engine.input().QueuePointerDown({10, 10});  // stop the glide
    Tick();
    engine.input().QueuePointerUp({10, 10});
    Tick();
    for (float position : {1.0f, 0.0f}) {
        SCOPED_TRACE(position);
        scroll->verticalNormalizedPosition(position);
        Tick();
        // A dozen rows fit on the screen at most, of seven quads and two labels each; 200
        // rows drawn whole would be well over ten thousand vertices.
        const int vertices = VerticesDrawn();
        EXPECT_GT(vertices, 200);
        EXPECT_LT(vertices, 3000);
    }
}
