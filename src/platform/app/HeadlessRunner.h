#pragma once
// Drives the engine without a window: a fixed frame time, optionally paced to the wall clock.
#include <cstdint>

namespace vantor {

class Engine;

struct HeadlessRunOptions {
    std::int64_t frames = 90;
    double frameTime = 1.0 / 30.0;
    bool paced = false;  // sleep so frames follow the wall clock
};

// Runs until `frames` have passed or the game asks to quit. Returns the frames run.
std::int64_t RunHeadless(Engine& engine, const HeadlessRunOptions& options);

}  // namespace vantor
