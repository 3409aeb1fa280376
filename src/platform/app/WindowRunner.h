#pragma once
// Drives the engine in a real window: events, one Tick per frame (the renderer draws from
// the engine's render hook), swap, and frame pacing to Application::targetFrameRate
// (60 when the game leaves it at -1). Vsync is off by default so the pacing is ours and
// the same on every driver; `WindowOptions::vsync` turns it on for tear-free desktops.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace vantor {

class Engine;
class DesktopWindow;
class GlRenderer;

struct WindowRunOptions {
    std::int64_t frames = -1;              // -1: until the window closes or the game quits
    std::optional<double> fixedFrameTime;  // every Tick gets this instead of the wall clock
    std::filesystem::path screenshot;      // written from the last frame when set
    bool paced = true;                     // false: as fast as the machine goes (benchmarks)
};

struct WindowRunReport {
    std::int64_t frames = 0;
    bool screenshotWritten = false;
    std::vector<double> frameSeconds;  // work time of each frame (events, tick, draw, swap)
    double firstPresentSeconds = 0;    // steady clock when the first frame was presented
    std::int64_t firstPresentUnixNs = 0;  // the same moment on the system clock
};

inline constexpr int kDefaultDesktopFrameRate = 60;

// Installs the render and resolution hooks, runs, and removes them again. Ends by telling
// the engine the application quits.
WindowRunReport RunWindowed(Engine& engine, DesktopWindow& window, GlRenderer& renderer, const WindowRunOptions& options);

// Matches the engine's screen to the window's framebuffer.
void SyncScreenToWindow(Engine& engine, const DesktopWindow& window);

}  // namespace vantor
