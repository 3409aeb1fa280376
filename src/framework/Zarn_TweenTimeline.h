#pragma once
// The timeline arithmetic shared by the tween runtime and the single tweens, so both
// reach, loop and bounce off their ends in exactly the same frame.
namespace vantor {

enum class Zarn_PlayType {
    Deful = 0,  // plays once, like One
    One = 1,
    Loop = 2,
    PingPong = 3,
};

struct Zarn_TimelineStep {
    float raw;        // forwards 0 → 1; backwards already flipped to run 1 → 0
    bool reachedEnd;  // passed its end (or start, going backwards) this frame
};

inline Zarn_TimelineStep Zarn_StepTimeline(float now, float playTimeNote, float animationTime, bool isPing) {
    // A zero-length timeline is over as soon as it starts (and must not divide by zero).
    float raw = animationTime > 0 ? (now - playTimeNote) / animationTime : 1.0f;
    if (isPing) return {raw, raw >= 1};
    raw = 1 - raw;
    return {raw, raw <= 0};
}

// The end-of-timeline rule: Loop and PingPong start over (PingPong turning round) and
// return false; a one-shot play returns true, and the caller finishes it.
inline bool Zarn_EndTimeline(Zarn_PlayType type, float now, float& playTimeNote, bool& isPing) {
    switch (type) {
        case Zarn_PlayType::Loop:
            playTimeNote = now;
            return false;
        case Zarn_PlayType::PingPong:
            playTimeNote = now;
            isPing = !isPing;
            return false;
        case Zarn_PlayType::Deful:
        case Zarn_PlayType::One:
            break;
    }
    return true;
}

}  // namespace vantor
