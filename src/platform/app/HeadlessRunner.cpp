/*
 * Ticks the engine with a constant frame time until the frame count is reached or the game asks to
 * quit, then tells it the application quits.
 */
#include "platform/app/HeadlessRunner.h"

#include <chrono>
#include <thread>

#include "platform/core/Engine.h"

namespace vantor {

std::int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options) {
    using Clock = std::chrono::steady_clock;
    const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.frameTime));
    auto next = Clock::now();
    std::int64_t frame = 0;
    for (; frame < options.frames && !engine.application().quitRequested; ++frame) {
        engine.Tick(options.frameTime);
        if (options.paced) {
            // Moving a fixed deadline, not sleeping a fixed time, keeps the average rate when one
            // tick runs long.
            next += step;
            std::this_thread::sleep_until(next);
        }
    }
    engine.NotifyQuit();
    return frame;
}

}  // namespace vantor
