#pragma once
// The game's desktop window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0, as on
// a phone). Portrait 540 x 960 by default, resizable, fullscreen on request.
#include <memory>
#include <string>

struct SDL_Window;

namespace vantor {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool gles = false;   // ask for OpenGL ES 3.0 instead of desktop 3.3 core
    bool vsync = false;  // off: the runner paces frames to the game's target frame rate
    std::string title = "Vantor 3D";
};

class DesktopWindow {
public:
    // Opens the video system, the window and its context (current on this thread).
    // nullptr and a message naming what is missing when any of them is unavailable.
    static std::unique_ptr<DesktopWindow> Open(const WindowOptions& options, std::string& error);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    SDL_Window* sdl() const { return window_; }
    bool gles() const { return gles_; }
    // The window in points (what mouse events use) and its framebuffer in pixels.
    void WindowSize(int& width, int& height) const;
    void DrawableSize(int& width, int& height) const;

    void Swap();
    // A modal error box over the window; returns when the player dismisses it.
    void ShowError(const std::string& title, const std::string& message);
    bool fullscreen() const;
    void SetFullscreen(bool on);
    void Resize(int width, int height);

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool gles_ = false;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from fullscreen
};

}  // namespace vantor
