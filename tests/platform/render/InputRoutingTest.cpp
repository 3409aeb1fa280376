// SDL events to the engine's input and lifecycle, without a window: the router is fed the
// same event structs SDL would hand the runner.
#include <gtest/gtest.h>

#include <SDL.h>
#include <functional>
#include <vector>

#include "platform/app/SdlEventRouter.h"
#include "platform/core/Core.h"

using namespace vantor;

namespace {

// SDL_Event is a union, so the coordinates must go into the member that fits the type: motion for
// moves, button for presses and releases. A move ignores the button argument. Passing
// SDL_TOUCH_MOUSEID as which marks an event SDL derived from a touch.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Here x and y are fractions of the window, 0 to 1 from the top left, not pixels as in Mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Wheel(float x, float y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.which = which;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.x = static_cast<Sint32>(x);
    e.wheel.y = static_cast<Sint32>(y);
    return e;
}

// SDL sends further key-down events while a key is held and tells them apart only by the repeat
// flag.
SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The event holds its text in a fixed array, so the copy is bounded by that array's size and
// always terminated.
SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

SDL_Event Plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// Window changes share one event type; the kind of change sits in window.event.
SDL_Event Window(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Holds the engine by reference, so it must not outlive the engine of its loop pass. The outcome
// collects what the router asks of the runner, such as quitting or toggling fullscreen.
struct Result {
    Engine& engine;
    SdlEventRouter::Outcome outcome;
    const PointerInput& input() const { return engine.input(); }
};

struct Case {
    const char* name;
    int windowWidth, windowHeight;  // the engine's screen is 540 x 960
    std::vector<SDL_Event> events;
    std::function<void(const Result&)> check;
};

// Expected positions are in the engine's screen pixels with y counted from the bottom, whatever
// the window's size.
void ExpectAt(const PointerInput& in, float x, float y) {
    EXPECT_FLOAT_EQ(in.mousePosition().x, x);
    EXPECT_FLOAT_EQ(in.mousePosition().y, y);
}

}  // namespace

TEST(render_InputRouting, SdlEventsReachTheEngineAsTheGameExpectsThem) {
    // The resume cases pause first, so together with the pause cases they show that the second
    // event undoes the first. The repeated Esc comes without a first press, so nothing else could
    // set the back key.
    const std::vector<Case> cases = {
        {"left button: a press at the pointer, rows counted from the bottom", 540, 960,
         {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200)},
         [](const Result& r) {
             EXPECT_TRUE(r.input().GetMouseButtonDown());
             EXPECT_TRUE(r.input().GetMouseButton());
             // Row 200 from the top is row 960 - 1 - 200 = 759 from the bottom.
             ExpectAt(r.input(), 100, 759);
         }},
        {"a window at half the screen's pixels scales up", 270, 480,
         {Mouse(SDL_MOUSEBUTTONDOWN, 50, 0)},
         [](const Result& r) { ExpectAt(r.input(), 100, 958); }},
        {"press, move and release in one frame", 540, 960,
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEMOTION, 30, 10), Mouse(SDL_MOUSEBUTTONUP, 30, 10)},
         [](const Result& r) {
             // A tap that starts and ends within one frame must still report both edges, though
             // the button is no longer held. The position is the last one: 960 - 1 - 10 = 949.
             EXPECT_TRUE(r.input().GetMouseButtonDown());
             EXPECT_TRUE(r.input().GetMouseButtonUp());
             EXPECT_FALSE(r.input().GetMouseButton());
             ExpectAt(r.input(), 30, 949);
         }},
        {"other buttons are not the touch", 540, 960,
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_MIDDLE)},
         [](const Result& r) { EXPECT_FALSE(r.input().GetMouseButtonDown()); }},
        {"mouse events SDL makes up from touches are ignored", 540, 960,
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEMOTION, 20, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
         [](const Result& r) {
             EXPECT_FALSE(r.input().GetMouseButtonDown());
             // The pointer stays at its starting point, so the made-up motion was dropped as well
             // as the press.
             ExpectAt(r.input(), 0, 0);
         }},
        {"a finger is the touch, in normalised window coordinates", 270, 480,
         {Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f)},
         [](const Result& r) {
             EXPECT_TRUE(r.input().GetMouseButtonDown());
             // 0.25 of 540 is 135, and (1 - 0.75) of 960 is 240. Fractions scale straight to the
             // screen, without the mouse's one-row offset.
             ExpectAt(r.input(), 135, 240);
         }},
        {"a second finger neither moves nor lifts the first", 540, 960,
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), Finger(SDL_FINGERDOWN, 2, 0.1f, 0.1f),
          Finger(SDL_FINGERMOTION, 2, 0.2f, 0.2f), Finger(SDL_FINGERUP, 2, 0.2f, 0.2f)},
         [](const Result& r) {
             // The touch belongs to finger 1; without matching ids, finger 2's lift would release
             // it and its move would drag it away from the middle.
             EXPECT_TRUE(r.input().GetMouseButton());
             EXPECT_FALSE(r.input().GetMouseButtonUp());
             ExpectAt(r.input(), 270, 480);
         }},
        {"wheel turns add up over the frame, in notches, y up", 540, 960,
         {Wheel(0, 1), Wheel(0.5f, 1.5f), Wheel(0, 9, SDL_TOUCH_MOUSEID)},
         [](const Result& r) {
             EXPECT_FLOAT_EQ(r.input().mouseScrollDelta().x, 0.5f);
             // 1 + 1.5 gives 2.5; the 9 carries the touch id and is left out.
             EXPECT_FLOAT_EQ(r.input().mouseScrollDelta().y, 2.5f);
         }},
        {"a held Esc repeats, but only its first press is back", 540, 960,
         {Key(SDLK_ESCAPE, true)},
         [](const Result& r) { EXPECT_FALSE(r.input().backKeyDown()); }},
        {"Esc is back", 540, 960, {Key(SDLK_ESCAPE)}, [](const Result& r) { EXPECT_TRUE(r.input().backKeyDown()); }},
        {"AC_BACK is back", 540, 960, {Key(SDLK_AC_BACK)}, [](const Result& r) { EXPECT_TRUE(r.input().backKeyDown()); }},
        {"typed text and editing keys, in order, repeats included", 540, 960,
         {Text("h"), Text("\xC3\xA9"), Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE, true), Key(SDLK_DELETE), Key(SDLK_LEFT),
          Key(SDLK_RIGHT), Key(SDLK_HOME), Key(SDLK_END), Key(SDLK_RETURN), Key(SDLK_KP_ENTER)},
         [](const Result& r) {
             // The accented letter is two UTF-8 bytes, which must arrive together and after the
             // "h".
             EXPECT_EQ(r.input().textThisFrame(), "h\xC3\xA9");
             const std::vector<EditKey> want = {EditKey::Backspace, EditKey::Backspace, EditKey::Delete, EditKey::Left,
                                                EditKey::Right, EditKey::Home, EditKey::End, EditKey::Submit,
                                                EditKey::Submit};
             // Compares order and count: the repeated Backspace appears twice, and Return and
             // keypad Enter both give Submit.
             EXPECT_EQ(r.input().editKeysThisFrame(), want);
         }},
        {"F11 asks for fullscreen", 540, 960, {Key(SDLK_F11)},
         [](const Result& r) { EXPECT_TRUE(r.outcome.toggleFullscreen); }},
        {"closing the window quits", 540, 960, {Plain(SDL_QUIT)}, [](const Result& r) { EXPECT_TRUE(r.outcome.quit); }},
        {"a resize is reported", 540, 960, {Window(SDL_WINDOWEVENT_SIZE_CHANGED)},
         [](const Result& r) { EXPECT_TRUE(r.outcome.resized); }},
        {"going to the background pauses", 540, 960, {Plain(SDL_APP_WILLENTERBACKGROUND)},
         [](const Result& r) { EXPECT_TRUE(r.engine.application().isPaused); }},
        {"coming back resumes", 540, 960, {Plain(SDL_APP_WILLENTERBACKGROUND), Plain(SDL_APP_DIDENTERFOREGROUND)},
         [](const Result& r) { EXPECT_FALSE(r.engine.application().isPaused); }},
        {"minimising pauses", 540, 960, {Window(SDL_WINDOWEVENT_MINIMIZED)},
         [](const Result& r) { EXPECT_TRUE(r.engine.application().isPaused); }},
        {"restoring resumes", 540, 960, {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
         [](const Result& r) { EXPECT_FALSE(r.engine.application().isPaused); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine and router for each case keep a held button, a tracked finger or a pause
        // from leaking into the next.
        Engine engine;
        engine.screen().width = 540;
        engine.screen().height = 960;
        SdlEventRouter router(engine);
        // Sets the scale for mouse pixels. In the 270 x 480 case row 0 is first flipped to 479,
        // then doubled to 958; scaling before flipping would give 959.
        router.SetWindowSize(c.windowWidth, c.windowHeight);
        Result result{engine, {}};
        // All of a case's events go in before the single tick, so they count as one frame, and
        // they share one outcome. The checks run after the tick, when that frame's input must
        // still be readable.
        for (const SDL_Event& e : c.events) router.Handle(e, result.outcome);
        engine.Tick(1.0 / 30);
        c.check(result);
    }
}
