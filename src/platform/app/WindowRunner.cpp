/*
 * Runs the game loop in a window: each pass drains the SDL events, applies what they ask of the
 * window, ticks the engine, which draws through the render hook, then swaps and sleeps until the
 * next deadline. The window's size in points feeds the event router and its size in pixels feeds
 * the drawing; both live in locals that the hooks capture by reference, so a new size reaches the
 * next draw. While the application is paused, events are still handled but nothing is ticked or
 * drawn.
 */
#include "platform/app/WindowRunner.h"

#include <SDL.h>
#include <chrono>
#include <spdlog/spdlog.h>
#include <thread>

#include "platform/app/DesktopWindow.h"
#include "platform/app/SdlEventRouter.h"
#include "platform/core/Engine.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/ImageIo.h"

namespace vantor {

void SyncScreenToWindow(Engine& engine, const DesktopWindow& window) {
    int w = 0, h = 0;
    window.DrawableSize(w, h);
    Screen& screen = engine.screen();
    // A framebuffer without a size leaves the last good screen size in place.
    if (w > 0 && h > 0) {
        screen.width = w;
        screen.height = h;
    }
    screen.fullScreen = window.fullscreen();
}

WindowRunReport RunWindowed(Engine& engine, DesktopWindow& window, GlRenderer& renderer, const WindowRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    WindowRunReport report;
    SdlEventRouter router(engine);
    int ww = 0, wh = 0;
    window.WindowSize(ww, wh);
    router.SetWindowSize(ww, wh);
    SyncScreenToWindow(engine, window);

    int drawW = 0, drawH = 0;
    window.DrawableSize(drawW, drawH);
    engine.renderHook = [&] { renderer.Render(engine, drawW, drawH); };
    engine.screen().setResolutionHook = [&](int w, int h, bool full) {
        // Fullscreen is switched first, as the requested size applies only to a windowed game; in
        // fullscreen w and h are ignored.
        window.SetFullscreen(full);
        if (!full) window.Resize(w, h);
        // A window manager may refuse a size; the screen reports what the window really got.
        SyncScreenToWindow(engine, window);
        window.DrawableSize(drawW, drawH);
        window.WindowSize(ww, wh);
        router.SetWindowSize(ww, wh);
    };

    auto last = Clock::now();
    auto next = last;
    bool quit = false;
    while (!quit) {
        const auto frameStart = Clock::now();
        SDL_Event e;
        SdlEventRouter::Outcome outcome;
        while (SDL_PollEvent(&e)) router.Handle(e, outcome);
        if (outcome.toggleFullscreen) window.SetFullscreen(!window.fullscreen());
        // A toggle refreshes the sizes here too, because any resize event it causes is not read
        // until the next pass.
        if (outcome.resized || outcome.toggleFullscreen) {
            window.WindowSize(ww, wh);
            router.SetWindowSize(ww, wh);
            window.DrawableSize(drawW, drawH);
            SyncScreenToWindow(engine, window);
        }
        if (outcome.quit) break;

        if (engine.application().isPaused) {
            // In the background a phone stops the game loop; wait for it to come back.
            SDL_WaitEventTimeout(nullptr, 100);
            // The wait takes no event off the queue, so the next pass polls it. Resetting both
            // clocks keeps the time spent paused out of the next tick and out of the pacing.
            last = Clock::now();
            next = last;
            continue;
        }

        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        engine.Tick(options.fixedFrameTime ? *options.fixedFrameTime : real);
        ++report.frames;

        // A negative limit means no limit. The test comes after the tick, so a limit of 0 still
        // runs one frame.
        const bool lastFrame = options.frames >= 0 && report.frames >= options.frames;
        // The pixels are read before the swap, after which OpenGL does not promise the back
        // buffer's contents.
        if (lastFrame && !options.screenshot.empty()) {
            const auto pixels = renderer.ReadPixels(drawW, drawH);
            report.screenshotWritten = WritePng(options.screenshot, drawW, drawH, pixels);
            if (!report.screenshotWritten) spdlog::error("cannot write the screenshot to {}", options.screenshot.string());
        }
        window.Swap();
        const auto presented = Clock::now();
        if (report.frames == 1) {
            report.firstPresentSeconds = std::chrono::duration<double>(presented.time_since_epoch()).count();
            report.firstPresentUnixNs =
                std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
        }
        // Taken before the pacing sleep, so idle time does not count as work.
        report.frameSeconds.push_back(std::chrono::duration<double>(presented - frameStart).count());

        if (lastFrame || engine.application().quitRequested) quit = true;
        if (!quit && options.paced) {
            const int fps = engine.application().targetFrameRate > 0 ? engine.application().targetFrameRate
                                                                      : kDefaultDesktopFrameRate;
            const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
            // At 60 frames per second the period is about 16.7 ms: a deadline missed by 10 ms is
            // made up by shorter sleeps, one missed by 50 ms is dropped and counting restarts from
            // now.
            next += period;
            // After a stall, start counting again rather than rushing to catch up.
            if (next < Clock::now() - period) next = Clock::now();
            std::this_thread::sleep_until(next);
        }
    }
    engine.NotifyQuit();
    // The hooks refer to this function's locals, so they must be gone before it returns.
    engine.renderHook = nullptr;
    engine.screen().setResolutionHook = nullptr;
    return report;
}

}  // namespace vantor
