/*
 * Checks a vertical list that keeps gliding after a drag and stays inside its range. Drag events
 * only set a speed; the content moves in the engine's ticks, where the speed also decays. The
 * tests therefore send pointer events first, then run frames and read the content's local y.
 */
#include <gtest/gtest.h>

#include "platform/core/Core.h"
#include "platform/ui/PointerEventData.h"
#include "screens/widgets/GUI_DragPanel.h"

namespace vantor {
namespace {

constexpr double kFrame = 1.0 / 30;

struct DragPanelFixture : ::testing::Test {
    Engine engine;
    GUI_DragPanel* panel = nullptr;
    Transform* content = nullptr;
    PointerEventData pointer;
    int dragEvents = 0;

    void SetUp() override {
        GameObject* go = GameObject::Create("List");
        content = engine.world().CreateGameObject("Content", go->transform())->transform();
        panel = go->AddComponent<GUI_DragPanel>();
        panel->moveContent = content;
        // The lower limit comes first: the content may lie between y = -100 and y = 1000.
        panel->SetMaxMin(-100, 1000);
        panel->onDraging.Subscribe([this] { ++dragEvents; });
        engine.Tick(kFrame);
    }
    float y() const { return content->localPosition().y; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Tick(kFrame);
    }
};

TEST_F(DragPanelFixture, ADragGivesASpeedTheContentGlidesOnAndItDiesAway) {
    pointer.position = {300, 600};
    panel->OnBeginDrag(pointer);
    pointer.position.y = 570;  // finger moves up 30 px
    panel->OnDrag(pointer);
    EXPECT_EQ(dragEvents, 1);
    // Speed is the last pointer y minus the new one, 600 - 570 = 30, and a positive speed carries
    // the content towards lower y.
    EXPECT_FLOAT_EQ(panel->zMoveSpeed, 30);
    EXPECT_TRUE(panel->isMove());

    Frames(1);
    // Speed 30 decays to 26; the glide takes (26 * -100 / 30) / 3 of a frame's way: about -28.9.
    EXPECT_NEAR(panel->zMoveSpeed, 26, 1e-3);
    EXPECT_NEAR(y(), -26.0f * 100 / 30 / 3, 1e-3);
    float last = y();
    Frames(10);
    EXPECT_LT(y(), last) << "the content keeps gliding after the finger stops";
    EXPECT_LT(panel->zMoveSpeed, 26);
    last = y();
    Frames(300);
    EXPECT_NEAR(panel->zMoveSpeed, 0, 1e-3);
    EXPECT_NEAR(y(), last, 60) << "and comes to rest";
    EXPECT_GE(y(), -100);
}

TEST_F(DragPanelFixture, AStepThatWouldLeaveTheRangeIsNotTaken) {
    // Five units are left before -100, while a drag of 60 px asks for steps of more than 50. Such
    // steps are refused whole, and the content moves again once the speed has decayed enough for a
    // step to fit.
    content->localPosition({0, -95, 0});
    pointer.position = {300, 600};
    panel->OnBeginDrag(pointer);
    pointer.position.y = 540;
    panel->OnDrag(pointer);
    // Gliding hard towards minZ: it creeps up to the edge and never passes it.
    for (int i = 0; i < 60; ++i) {
        engine.Tick(kFrame);
        ASSERT_GE(y(), -100) << "frame " << i;
    }
    EXPECT_LT(y(), -99);
}

TEST_F(DragPanelFixture, ContentOutsideTheRangeIsPutBackAtTheNearerEnd) {
    struct Case {
        float from;
        float to;
    };
    for (const Case& c : {Case{1200, 1000}, Case{-300, -100}}) {
        SCOPED_TRACE(c.from);
        // The sideways 40 shows that the correction also resets x to 0, and the speed set below
        // shows that it stops the glide.
        content->localPosition({40, c.from, 0});
        panel->zMoveSpeed = 12;
        Frames(1);
        EXPECT_EQ(content->localPosition(), (Vector3{0, c.to, 0}));
        EXPECT_FALSE(panel->isMove());
    }
}

TEST_F(DragPanelFixture, CenterOnPutsTheChildAtTheOrigin) {
    GameObject* row = engine.world().CreateGameObject("Row", content);
    row->transform()->localPosition({0, -480, 0});
    // The content takes the negated position of the row: a row at -480 needs the content at +480
    // to land on the origin.
    panel->CenterOn(row);
    EXPECT_EQ(content->localPosition(), (Vector3{0, 480, 0}));
}

}  // namespace
}  // namespace vantor
