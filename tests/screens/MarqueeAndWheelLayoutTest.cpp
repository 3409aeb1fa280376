// The marquee lamps and the circular layout: which lamps each step lights, that an empty or
// half-built marquee is harmless, and where the circle puts each child on the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "screens/widgets/GUI_MiLightList.h"
#include "screens/widgets/GUI_Milight.h"
#include "screens/widgets/Zarn_WheelLayoutGroup.h"

namespace vantor {
namespace {

// One thirty-second of a second is exact in binary, so adding up frames brings in no rounding
// error of its own and the times below can be counted in whole frames.
constexpr double kFrame = 1.0 / 32;

// Fixture for the lamp tests. The lamps in `lamps` belong to the engine's world and are only
// pointed at here, in the order they were built, which is also the order Lit() prints them.
struct Marquee : ::testing::Test {
    Engine engine;
    // The lit and dark pictures differ in size, 48 against 40, so a test can also see that a lamp
    // takes on the size of the sprite it shows.
    std::shared_ptr<Sprite> lit = std::make_shared<Sprite>("lit", nullptr, Rect{0, 0, 48, 48});
    std::shared_ptr<Sprite> dark = std::make_shared<Sprite>("dark", nullptr, Rect{0, 0, 40, 40});
    std::vector<GUI_Milight*> lamps;

    // A marquee of `n` lamps, stepping every half second; woken once `setup` has run.
    GUI_MiLightList* Build(int n, const std::function<void(GUI_MiLightList&)>& setup = {}) {
        GameObject* go = GameObject::Create("Lights");
        go->SetActive(false);
        for (int i = 0; i < n; ++i) {
            GameObject* lamp = engine.world().CreateGameObject("Lamp" + std::to_string(i), go->transform());
            lamp->AddComponent<RectTransform>();
            lamp->AddComponent<Image>();
            auto* light = lamp->AddComponent<GUI_Milight>();
            light->openSprite = lit;
            light->closeSprite = dark;
            lamps.push_back(light);
        }
        // The list is added after its lamps, while the parent is still inactive, so the speed and
        // whatever `setup` changes are in place before it first runs.
        auto* list = go->AddComponent<GUI_MiLightList>();
        list->speed = 0.5f;
        if (setup) setup(*list);
        go->SetActive(true);
        return list;
    }
    // Draws the marquee as text, one character per lamp: '*' where the image holds the very `lit`
    // sprite object, '.' otherwise. It reads through each lamp's image, so it suits only lamps
    // made by Build().
    std::string Lit() const {
        std::string out;
        for (GUI_Milight* lamp : lamps) out += lamp->image->sprite() == lit ? '*' : '.';
        return out;
    }
    void Seconds(double s) {
        // Adding 0.5 rounds to the nearest whole frame: 0.4 s is 12.8 frames and runs 13, 0.15 s
        // is 4.8 and runs 5.
        for (int i = 0, n = static_cast<int>(s / kFrame + 0.5); i < n; ++i) engine.Tick(kFrame);
    }
};

TEST_F(Marquee, AMovingRunLightsOpenCountLampsFromCurLightAndWrapsRound) {
    struct Case {
        const char* what;
        int lamps, openCount, curLight;
        const char* lit;
        int nextLight;
    };
    // The open count works modulo the number of lamps: 13 of 10 lights three, and exactly 10 of 10
    // lights none. From lamp 9 a run of three lights 9, 0 and 1. A start beyond the end counts as
    // lamp 0, not as a remainder: 7 with four lamps lights 0 and 1 and moves on to 1.
    const Case cases[] = {
        {"wrapping past the last lamp", 10, 3, 9, "**.......*", 0},
        {"from the first lamp", 10, 3, 0, "***.......", 1},
        {"a single lamp", 10, 1, 4, "....*.....", 5},
        {"none open", 10, 0, 2, "..........", 3},
        {"a whole turn open", 10, 10, 5, "..........", 6},
        {"more than a turn", 10, 13, 8, "*.......**", 9},
        {"a start beyond the lamps", 4, 2, 7, "**..", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Marquees of earlier rows stay in the same engine, so the list is emptied to make Lit()
        // show this row's lamps alone.
        lamps.clear();
        GUI_MiLightList* list = Build(c.lamps);
        engine.Tick(kFrame);  // collects the lamps
        list->lightType = GUI_MiLightList::LightType::move;
        list->openCount = c.openCount;
        list->curLight = c.curLight;
        // Called directly, so the row checks exactly one step and does not depend on the clock.
        list->MoveStep();
        EXPECT_EQ(Lit(), c.lit);
        EXPECT_EQ(list->curLight, c.nextLight);
    }
}

TEST_F(Marquee, StepsFollowTheClockAndFlashAlternatesStartingWithTheEvenLamps) {
    GUI_MiLightList* list = Build(6, [](GUI_MiLightList& l) { l.lightType = GUI_MiLightList::LightType::flash; });
    engine.Tick(kFrame);  // the first frame collects the lamps and takes one step
    EXPECT_EQ(list->lights.size(), 6u);
    EXPECT_EQ(Lit(), "*.*.*.");
    EXPECT_EQ(lamps[0]->image->rectTransform()->size(), Vector2(48, 48)) << "a lit lamp at its sprite's size";
    EXPECT_EQ(lamps[1]->image->rectTransform()->size(), Vector2(40, 40));
    // 13 frames make 0.406 s, short of the half-second step; the 5 frames that follow bring it to
    // 0.5625 s, just past it.
    Seconds(0.4);
    EXPECT_EQ(Lit(), "*.*.*.") << "not yet half a second";
    Seconds(0.15);
    EXPECT_EQ(Lit(), ".*.*.*");
    Seconds(0.5);
    EXPECT_EQ(Lit(), "*.*.*.");

    // The pattern is switched on a running marquee, and the next timed step must already use it.
    // From lamp 5 two open lamps are 5 and 0, then the start wraps to 0 and the run is 0 and 1.
    list->lightType = GUI_MiLightList::LightType::move;
    list->openCount = 2;
    list->curLight = 5;
    Seconds(0.5);
    EXPECT_EQ(Lit(), "*....*");
    Seconds(0.5);
    EXPECT_EQ(Lit(), "**....");
}

TEST_F(Marquee, ARandomMarqueeDrawsItsPatternAgainEveryTwoToEightSeconds) {
    // A fixed seed makes the sequence of draws repeatable, so the counts at the end cannot pass on
    // one run and fail on the next.
    engine.random().InitState(7);
    GUI_MiLightList* list = Build(8, [](GUI_MiLightList& l) { l.randomType = true; });
    engine.Tick(kFrame);
    int flashes = 0, moves = 0;
    // randomTimeNote holds the moment of the last draw, so a change in it is how the loop below
    // recognises a new draw, even one that picks the same pattern again.
    float lastDraw = list->randomTimeNote;
    for (int i = 0; i < 60; ++i) {
        // Worked out before waiting, because a draw replaces both the note and the interval.
        const float due = list->randomTimeNote + list->randomTime;
        EXPECT_GE(list->randomTime, GUI_MiLightList::kRandomTimeMin);
        EXPECT_LE(list->randomTime, GUI_MiLightList::kRandomTimeMax);
        while (list->randomTimeNote == lastDraw) engine.Tick(kFrame);
        // A draw can only happen on a frame, so it may land a little after the due time; two
        // frames of slack cover that.
        EXPECT_NEAR(list->randomTimeNote, due, 2 * kFrame);
        lastDraw = list->randomTimeNote;
        (list->lightType == GUI_MiLightList::LightType::flash ? flashes : moves)++;
    }
    EXPECT_GT(flashes, 10);
    EXPECT_GT(moves, 10);
}

TEST_F(Marquee, AnEmptyOrHalfBuiltMarqueeIsHarmless) {
    // With no lamps there is nothing to take a remainder by, so a step must stop before its
    // wrap-round arithmetic. Both the timed steps and the direct calls below are put through this,
    // and curLight has to stay 0.
    GUI_MiLightList* none = Build(0, [](GUI_MiLightList& l) { l.lightType = GUI_MiLightList::LightType::move; });
    Seconds(2);
    none->MoveStep();
    none->FlashStep();
    EXPECT_TRUE(none->lights.empty());
    EXPECT_EQ(none->curLight, 0);

    // Lamps without an image or sprites, and a lamp destroyed under a running marquee.
    GameObject* go = GameObject::Create("Bare");
    go->SetActive(false);
    for (int i = 0; i < 3; ++i)
        engine.world().CreateGameObject("Lamp", go->transform())->AddComponent<GUI_Milight>();
    auto* bare = go->AddComponent<GUI_MiLightList>();
    bare->lightType = GUI_MiLightList::LightType::move;
    bare->speed = 0.1f;
    bare->openCount = 1;
    go->SetActive(true);
    engine.Tick(kFrame);
    ASSERT_EQ(bare->lights.size(), 3u);
    // The lamp goes after the list has collected it, so the list still has three slots and the
    // middle one no longer leads to a live lamp.
    engine.world().Destroy(bare->lights[1]->gameObject());
    // With one lamp open at a time the two survivors are not expected to be lit in the same frame,
    // so each one's turn is remembered across the loop.
    bool firstLit = false, lastLit = false;
    // 32 frames are one second, about ten steps of 0.1 s, which takes the run round the three
    // slots several times.
    for (int i = 0; i < 32; ++i) {
        engine.Tick(kFrame);
        firstLit = firstLit || bare->lights[0]->isOpen();
        lastLit = lastLit || bare->lights[2]->isOpen();
    }
    EXPECT_FALSE(bare->lights[1]) << "the destroyed lamp reads empty and is skipped";
    EXPECT_TRUE(firstLit && lastLit) << "the others still take their turns";
}

// Fixture for the circular layout: a canvas, a 400 by 400 group with radius 100, and children of
// 20 by 40, whose unequal sides would show up a stretched or swapped size.
struct WheelLayout : ::testing::Test {
    Engine engine;
    RectTransform* group = nullptr;
    Zarn_WheelLayoutGroup* wheel = nullptr;
    std::vector<RectTransform*> children;

    void Build(int n) {
        GameObject* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        GameObject* go = engine.world().CreateGameObject("Wheel", canvas->transform());
        group = go->AddComponent<RectTransform>();
        group->sizeDelta({400, 400});
        wheel = go->AddComponent<Zarn_WheelLayoutGroup>();
        wheel->radius(100);
        for (int i = 0; i < n; ++i) {
            auto* rt = engine.world().CreateGameObject("Child", go->transform())->AddComponent<RectTransform>();
            rt->sizeDelta({20, 40});
            children.push_back(rt);
        }
        // Runs the layout now, so tests can read positions without ticking the engine.
        Canvas::ForceUpdateCanvases();
    }
    static Vector2 Centre(const RectTransform* rt) {
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre however the
        // rectangle is turned.
        const auto c = rt->GetCanvasCorners();
        return (c[0] + c[2]) * 0.5f;
    }
    // The child's own up, on the canvas.
    static Vector2 Up(const RectTransform* rt) {
        // Corners 0 and 1 are the bottom and top ends of the left edge, so the line between them
        // turns with the child.
        const auto c = rt->GetCanvasCorners();
        return glm::normalize(c[1] - c[0]);
    }
    // Checks place, facing and size of one child for an angle measured clockwise from the top. At
    // 90 degrees the sine is 1 and the cosine 0, so the child must sit 100 to the right of the
    // group's centre with its top pointing right.
    void ExpectAt(int i, float degrees) {
        SCOPED_TRACE("child " + std::to_string(i));
        const float r = glm::radians(degrees);
        const Vector2 out{std::sin(r), std::cos(r)};  // clockwise from straight up
        const Vector2 at = Centre(children[static_cast<std::size_t>(i)]) - Centre(group);
        EXPECT_NEAR(at.x, 100 * out.x, 0.01f);
        EXPECT_NEAR(at.y, 100 * out.y, 0.01f);
        const Vector2 up = Up(children[static_cast<std::size_t>(i)]);
        EXPECT_NEAR(up.x, out.x, 1e-4f) << "its top faces outwards";
        EXPECT_NEAR(up.y, out.y, 1e-4f);
        EXPECT_NEAR(children[static_cast<std::size_t>(i)]->size().y, 40, 1e-4f) << "keeps its size";
    }
};

TEST_F(WheelLayout, ChildrenGoClockwiseFromStraightUpOnTheRadiusFacingOutwards) {
    Build(4);
    for (int i = 0; i < 4; ++i) ExpectAt(i, 90.0f * static_cast<float>(i));

    wheel->startAngle(30);
    // Setting the angle only marks the layout as out of date; the children move when the canvases
    // are next updated, and that update clears the mark.
    EXPECT_TRUE(wheel->isDirty());
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(wheel->isDirty());
    for (int i = 0; i < 4; ++i) ExpectAt(i, 30 + 90.0f * static_cast<float>(i));
}

TEST_F(WheelLayout, AMiddleFanIsCentredOnStraightUp) {
    Build(3);
    wheel->middle = true;
    // The fan is shared out by the number of children and centred: 90 over three gives steps of
    // 30, from -30 to 30. With two children left the step is 45 and they stand at -22.5 and 22.5.
    wheel->angle(90);
    Canvas::ForceUpdateCanvases();
    ExpectAt(0, -30);
    ExpectAt(1, 0);
    ExpectAt(2, 30);

    // An inactive child leaves the fan to the others.
    children[2]->gameObject()->SetActive(false);
    Canvas::ForceUpdateCanvases();
    ExpectAt(0, -22.5f);
    ExpectAt(1, 22.5f);
}

TEST_F(WheelLayout, AGroupWithNoChildrenLaysOutNothing) {
    Build(0);
    wheel->angle(180);
    Canvas::ForceUpdateCanvases();
    EXPECT_FALSE(wheel->isDirty());
    // A count of zero must give angle 0 and not divide by it.
    EXPECT_FLOAT_EQ(wheel->ChildAngle(0, 0), 0);
}

}  // namespace
}  // namespace vantor
