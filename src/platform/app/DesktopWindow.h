#pragma once
// The game's desktop window: SDL2 with an OpenGL 3.3 core context (or OpenGL ES 3.0, as on
// a phone). Portrait 540 x 960 by default, resizable, fullscreen on request. Its default
// framebuffer has 24-bit depth, an 8-bit stencil and, when the driver offers it,
// multisampling; a driver that refuses the samples gets a window without them (logged once
// at info level) rather than no window.
#include <memory>
#include <string>

struct SDL_Window;

namespace vantor {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool gles = false;   // ask for OpenGL ES 3.0 instead of desktop 3.3 core
    bool vsync = false;  // off: the runner paces frames to the game's target frame rate
    int samples = 4;     // multisampling of the default framebuffer; 0 or 1: none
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
    // Samples per pixel the default framebuffer really has (0 without multisampling).
    int samples() const { return samples_; }
    int stencilBits() const { return stencilBits_; }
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
    int samples_ = 0;
    int stencilBits_ = 0;
    int windowedWidth_ = 0, windowedHeight_ = 0;  // the size to return to from fullscreen
};

}  // namespace vantor
