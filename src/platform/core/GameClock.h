#pragma once
// The game clock. One Advance() per frame; everything reads it between frames.
// time()/deltaTime() are scaled by timeScale (0.01 during slow motion, 0 while paused);
// the unscaled and real-time readings are not. Tests drive it with fixed steps.
#include <cstdint>

namespace vantor {

class GameClock {
public:
    // Begins a new frame that took `realSeconds` of wall-clock time.
    void Advance(double realSeconds);

    float time() const { return static_cast<float>(time_); }
    double timeAsDouble() const { return time_; }
    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimeAsDouble() const { return unscaledTime_; }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    // Negative scales make no sense for a game clock; they are clamped to 0.
    void timeScale(float value) { timeScale_ = value < 0 ? 0 : value; }

    // A long stall (debugger, window drag) must not become one giant game step.
    float maximumDeltaTime() const { return maximumDeltaTime_; }
    void maximumDeltaTime(float value) { maximumDeltaTime_ = value; }

private:
    double time_ = 0, deltaTime_ = 0, unscaledTime_ = 0, unscaledDeltaTime_ = 0;
    std::int64_t frameCount_ = 0;
    float timeScale_ = 1;
    float maximumDeltaTime_ = 1.0f / 3.0f;
};

}  // namespace vantor
