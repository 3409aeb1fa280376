#pragma once
// Turns SDL events into the engine's input and lifecycle calls: the left mouse button and
// the first finger are the primary touch (screen pixels, origin bottom-left), the mouse wheel
// scrolls (notches, y up), Esc and the Android back button are "back", typed text and
// editing keys go to the focused field, going to the background pauses the game.
#include <SDL_events.h>

namespace vantor {

class Engine;

class SdlEventRouter {
public:
    struct Outcome {
        bool quit = false;              // the window was closed
        bool toggleFullscreen = false;  // F11
        bool resized = false;           // the window's size changed
    };

    explicit SdlEventRouter(Engine& engine) : engine_(engine) {}

    // The window in points; pointer positions scale from it to the engine's screen.
    void SetWindowSize(int width, int height) {
        windowWidth_ = width;
        windowHeight_ = height;
    }

    void Handle(const SDL_Event& event, Outcome& outcome);

private:
    struct Point {
        float x, y;
    };
    Point FromWindow(int x, int y) const;
    Point FromTouch(float nx, float ny) const;

    Engine& engine_;
    int windowWidth_ = 1, windowHeight_ = 1;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace vantor
