/*
 * Checks how pointer input becomes events: which object is hit, which handler gets the event, when
 * a press counts as a click or a drag, and how a button's tint follows its state. A test queues
 * presses, moves and releases in window pixels and runs Tick, which delivers them. Results are
 * gathered by a click counter, by Journal, which logs events as strings, and by OverUiProbe, which
 * asks on each Update whether the pointer is over the UI. Many checks compare whole logs, so the
 * order of events matters as much as their presence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"

using namespace vantor;
using namespace vantor::test;

namespace {

// Window 540 × 960 (half the canvas): a 200 × 100 unit button at canvas (100, 100) covers
// window pixels (50, 50)..(150, 100).
constexpr Vector2 kOnButton{100, 75};
constexpr Vector2 kOffButton{400, 700};

struct ButtonScene {
    ButtonScene() {
        image = ui.Add<Image>("button", {100, 100}, {200, 100});
        button = image->gameObject()->AddComponent<Button>();
        button->onClick.Subscribe([this] { ++clicks; });
    }
    UiScene ui;
    Image* image;
    Button* button;
    int clicks = 0;
};

// Writes every pointer event it gets into a journal.
class Journal : public Component,
                public IPointerEnterHandler,
                public IPointerExitHandler,
                public IPointerDownHandler,
                public IPointerUpHandler,
                public IPointerClickHandler,
                public IBeginDragHandler,
                public IDragHandler,
                public IEndDragHandler {
public:
    // Holds the log by reference, so several journals can share one list and the order of events
    // across objects stays visible. The tag tells the objects apart.
    Journal(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    void OnPointerEnter(PointerEventData&) override { Note("enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    // The position is cut to a whole number so that entries compare as text, for example
    // "begin@70".
    void OnBeginDrag(PointerEventData& e) override { Note("begin@" + std::to_string(int(e.position.x))); }
    void OnDrag(PointerEventData& e) override { Note("drag@" + std::to_string(int(e.position.x))); }
    void OnEndDrag(PointerEventData&) override { Note("end"); }

private:
    void Note(const std::string& what) { log_.push_back(tag_ + ":" + what); }
    std::vector<std::string>& log_;
    std::string tag_;
};

// Asks "is the pointer over the UI?" from its own Update, as the shooter does.
class OverUiProbe : public Component {
public:
    // Adds one answer per frame, so an index into answers is a frame number counted from the
    // probe's first Update.
    void Update() override { answers.push_back(engine().input().IsPointerOverUI()); }
    std::vector<bool> answers;
};

struct ClickCase {
    const char* name;
    Vector2 press, release;
    // When set, no Tick runs between press and release, so a single frame has to handle both and
    // still produce the click.
    bool sameFrame;
    bool interactable;
    int clicks;
};

}  // namespace

TEST(EventSystem, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    const std::vector<ClickCase> cases = {
        {"tap on the button", kOnButton, kOnButton, false, true, 1},
        {"press and release inside one frame", kOnButton, kOnButton, true, true, 1},
        {"slide off before releasing", kOnButton, kOffButton, false, true, 0},
        {"slide onto the button from outside", kOffButton, kOnButton, false, true, 0},
        {"tap on empty space", kOffButton, kOffButton, false, true, 0},
        {"tap on a non-interactable button", kOnButton, kOnButton, false, false, 0},
        {"on the button's edge", {50, 50}, {50, 50}, false, true, 1},
    };
    for (const ClickCase& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonScene s;
        s.button->interactable(c.interactable);
        s.ui.Press(c.press);
        if (!c.sameFrame) s.ui.Tick();
        s.ui.Release(c.release);
        s.ui.Tick();
        // One frame more than needed, so a click that came late or was sent twice would show up in
        // the count.
        s.ui.Tick();
        EXPECT_EQ(s.clicks, c.clicks);
    }
}

TEST(EventSystem, PointerOverUiAnswersForTheCurrentFrameWhoeverAsksFirst) {
    struct Case {
        const char* name;
        Vector2 at;
        bool interactable, raycastTarget, active;
        bool over;
    };
    const std::vector<Case> cases = {
        {"press on a button", kOnButton, true, true, true, true},
        {"press on empty space", kOffButton, true, true, true, false},
        {"a greyed-out button still swallows the tap", kOnButton, false, true, true, true},
        {"a graphic that takes no hits", kOnButton, true, false, true, false},
        {"a hidden button", kOnButton, true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The last argument leaves the canvas out for now. Probes update in creation order, so one
        // probe made before MakeCanvas asks ahead of the event system and another made after it
        // asks later; both must get the current frame's answer.
        UiScene ui(540, 960, false);
        // Made before the canvas, so it updates before the event system does.
        auto* early = GameObject::Create("shooter")->AddComponent<OverUiProbe>();
        ui.MakeCanvas();
        auto* image = ui.Add<Image>("button", {100, 100}, {200, 100});
        image->gameObject()->AddComponent<Button>()->interactable(c.interactable);
        image->raycastTarget(c.raycastTarget);
        image->gameObject()->SetActive(c.active);
        auto* late = GameObject::Create("late")->AddComponent<OverUiProbe>();
        ui.Press(c.at);
        ui.Tick();
        ASSERT_EQ(early->answers.size(), 1u);
        EXPECT_EQ(early->answers[0], c.over);
        EXPECT_EQ(late->answers[0], c.over);
        EXPECT_EQ(EventSystem::current()->IsPointerOverGameObject(), c.over);
    }
}

TEST(EventSystem, AButtonThatHidesItselfOnClickStillCoversThatTap) {
    ButtonScene s;
    s.button->onClick.Subscribe([&] { s.image->gameObject()->SetActive(false); });
    // Made after the canvas, so on the release frame it asks when the click has already hidden the
    // button. Tap takes two frames: answers[0] belongs to the press and answers[1] to the release.
    // Only the next frame may report the pointer as free.
    auto* late = GameObject::Create("shooter")->AddComponent<OverUiProbe>();
    s.ui.Tap(kOnButton);
    ASSERT_EQ(late->answers.size(), 2u);
    EXPECT_TRUE(late->answers[1]) << "the release frame must not fire a shot through the closed menu";
    s.ui.Tick();
    EXPECT_FALSE(late->answers[2]);
    EXPECT_EQ(s.clicks, 1);
}

TEST(EventSystem, TopmostGraphicWins) {
    struct Case {
        const char* name;
        bool separateCanvases;
        int firstOrder, secondOrder;
        const char* winner;
    };
    const std::vector<Case> cases = {
        {"later sibling draws on top", false, 0, 0, "second"},
        {"higher canvas sort order wins over creation order", true, 5, 0, "first"},
        {"equal canvas orders keep creation order", true, 0, 0, "second"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiScene ui;
        std::string clicked;
        auto makeButton = [&](const std::string& name, GameObject* parent) {
            // Both buttons cover the same rect, so the tap lies on both. Names are appended to one
            // string, so a click that reached both buttons would read "firstsecond" and fail.
            auto* b = ui.Add<Image>(name, {100, 100}, {200, 100}, parent)->gameObject()->AddComponent<Button>();
            // The name is captured by value because the callback outlives this call; the result
            // string is shared by reference.
            b->onClick.Subscribe([&clicked, name] { clicked += name; });
        };
        GameObject* firstParent = ui.canvasObject;
        GameObject* secondParent = ui.canvasObject;
        if (c.separateCanvases) {
            ui.canvas->sortingOrder(c.firstOrder);
            secondParent = GameObject::Create("Canvas2");
            // With equal orders the canvas created later, this one, is on top; only a higher order
            // on the first canvas reverses that.
            secondParent->AddComponent<Canvas>()->sortingOrder(c.secondOrder);
        }
        makeButton("first", firstParent);
        makeButton("second", secondParent);
        ui.Tap(kOnButton);
        EXPECT_EQ(clicked, c.winner);
    }
}

TEST(EventSystem, EventsBubbleToTheNearestHandler) {
    ButtonScene s;
    // An icon on the button takes the hit; the button above it handles the click.
    s.ui.Add<Image>("icon", {10, 10}, {50, 50}, s.image->gameObject());
    // The icon starts at canvas 100 + 10 = 110 and is 50 wide, which is window pixels 55 to 80, so
    // this point hits the icon and not the bare button.
    s.ui.Tap({60, 60});
    EXPECT_EQ(s.clicks, 1);
}

TEST(EventSystem, DragBeginsPastTheThresholdAndEndsOnRelease) {
    UiScene ui;
    std::vector<std::string> log;
    auto* target = ui.Add<Image>("knob", {0, 0}, {400, 400});  // window (0, 0)..(200, 200)
    target->gameObject()->AddComponent<Journal>(log, "k");
    EventSystem::current()->dragThreshold(10);

    ui.Press({50, 50});
    ui.Tick();
    ui.Move({55, 50});  // 5 px: still a tap
    ui.Tick();
    // Now 20 px from the press, past the threshold of 10. Begin and the first drag event arrive in
    // the same frame, both at x = 70.
    ui.Move({70, 50});
    ui.Tick();
    ui.Tick();  // no movement, no drag event
    ui.Move({90, 50});
    ui.Tick();
    ui.Release({90, 50});
    ui.Tick();
    // The click survives the drag because the same object handles both. On release the order is
    // up, click, end.
    EXPECT_EQ(log, (std::vector<std::string>{"k:enter", "k:down", "k:begin@70", "k:drag@70", "k:drag@90", "k:up",
                                             "k:click", "k:end"}));
}

TEST(EventSystem, DraggingAListCancelsTheClickOfTheButtonItStartedOn) {
    UiScene ui;
    std::vector<std::string> log;
    auto* list = ui.Add<Image>("list", {0, 0}, {400, 400});
    list->gameObject()->AddComponent<Journal>(log, "list");
    // A button inside the list: it handles down, up and click, but not drags.
    class Pressable : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
    public:
        explicit Pressable(std::vector<std::string>& log) : log_(log) {}
        void OnPointerDown(PointerEventData&) override { log_.push_back("button:down"); }
        void OnPointerUp(PointerEventData&) override { log_.push_back("button:up"); }
        void OnPointerClick(PointerEventData&) override { log_.push_back("button:click"); }
        std::vector<std::string>& log_;
    };
    // The row covers the list's top strip and takes the press, but it has no drag handler, so the
    // drag goes to its parent.
    ui.Add<Image>("row", {0, 0}, {400, 100}, list->gameObject())->gameObject()->AddComponent<Pressable>(log);

    ui.Press({20, 20});
    ui.Tick();
    ui.Move({20, 60});
    ui.Tick();
    ui.Release({20, 60});
    ui.Tick();
    // Once the list takes the drag, the button gets its up early, before the first drag event, and
    // never a click. The release then brings only the end. The positions read 20 because the
    // pointer moves vertically.
    EXPECT_EQ(log, (std::vector<std::string>{"list:enter", "button:down", "list:begin@20", "button:up", "list:drag@20",
                                             "list:end"}));
}

TEST(EventSystem, EnterAndExitFollowTheHoveredChain) {
    UiScene ui;
    std::vector<std::string> log;
    auto* panel = ui.Add<Image>("panel", {0, 0}, {400, 400});  // window (0, 0)..(200, 200)
    panel->gameObject()->AddComponent<Journal>(log, "panel");
    auto* icon = ui.Add<Image>("icon", {0, 0}, {100, 100}, panel->gameObject());  // window (0, 0)..(50, 50)
    icon->gameObject()->AddComponent<Journal>(log, "icon");

    // The steps build on each other, since each starts where the previous one left the pointer.
    // Moving onto the icon does not exit the panel, because a parent counts as hovered along with
    // its child. Leaving both reports the child first.
    const std::vector<std::pair<Vector2, std::vector<std::string>>> steps = {
        {{100, 100}, {"panel:enter"}},
        {{20, 20}, {"icon:enter"}},  // still inside the panel: no second enter for it
        {{120, 120}, {"icon:exit"}},
        {{20, 20}, {"icon:enter"}},
        {{400, 400}, {"icon:exit", "panel:exit"}},
    };
    for (const auto& [at, expected] : steps) {
        log.clear();
        ui.Move(at);
        ui.Tick();
        EXPECT_EQ(log, expected) << "moving to " << at.x << ", " << at.y;
    }
}

TEST(EventSystem, ColourTintFollowsTheButtonState) {
    ButtonScene s;
    ColorBlock colors;
    colors.normalColor = {1, 1, 1, 1};
    colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    colors.disabledColor = {0.2f, 0.2f, 0.2f, 0.5f};
    // Without a fade the tint reaches its new colour in the same frame, so one Tick is enough
    // before each exact comparison.
    colors.fadeDuration = 0;
    s.button->colors(colors);
    s.image->color({1, 0, 0, 1});

    s.ui.Move(kOnButton);
    s.ui.Tick();
    EXPECT_EQ(s.image->transitionTint(), colors.highlightedColor);
    s.ui.Press(kOnButton);
    s.ui.Tick();
    EXPECT_EQ(s.image->transitionTint(), colors.pressedColor);
    EXPECT_EQ(s.image->drawColor(), (Color{0.5f, 0, 0, 1})) << "the tint multiplies the colour the game set";
    EXPECT_EQ(s.image->color(), (Color{1, 0, 0, 1}));
    // The release alone carries the pointer off the button, with no separate move, so the tint
    // goes back to normal and not to highlighted.
    s.ui.Release(kOffButton);
    s.ui.Tick();
    EXPECT_EQ(s.image->transitionTint(), colors.normalColor);
    s.button->interactable(false);
    // No Tick comes in between: the disabled tint applies as soon as the button is switched off.
    EXPECT_EQ(s.image->transitionTint(), colors.disabledColor);
}

TEST(EventSystem, ColourTintFadesOnUnscaledTime) {
    ButtonScene s;
    ColorBlock colors;
    colors.highlightedColor = {0, 0, 0, 1};
    colors.fadeDuration = 0.2f;
    s.button->colors(colors);
    s.ui.engine.time().timeScale(0);  // paused game: the menu still reacts
    s.ui.Move(kOnButton);
    // After 0.1 s of a 0.2 s fade the red channel is halfway from 1 to 0, hence 0.5. The step is
    // passed explicitly and must count in full although the time scale is 0. The second step
    // completes the fade.
    s.ui.engine.Tick(0.1);  // enters, then fades for this frame's 0.1 s
    EXPECT_NEAR(s.image->transitionTint().r, 0.5f, 1e-3f);
    s.ui.engine.Tick(0.1);
    EXPECT_EQ(s.image->transitionTint(), colors.highlightedColor);
}
