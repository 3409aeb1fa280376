#pragma once
// Ends the run one frame after the named scene has become active, printing how long after
// the start of main that frame came: for timing how long the game takes from launch to a
// usable screen (`--quit-on-scene Level` prints "scene=Level interactive_ms=...").
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"

namespace vantor {

class QuitOnScene final : public Component {
public:
    std::string scene;
    std::chrono::steady_clock::time_point start;

    void Update() override {
        if (engine().scenes().GetActiveScene().name != scene) return;
        // One whole frame in the scene, so its first picture has been drawn.
        if (++framesIn_ < 2) return;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("scene=%s interactive_ms=%.1f\n", scene.c_str(), ms);
        std::fflush(stdout);
        engine().application().Quit();
    }

private:
    int framesIn_ = 0;
};

}  // namespace vantor
