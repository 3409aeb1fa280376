#include "framework/Zarn_TweenBase.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace vantor {

float Zarn_TweenBase::Now() const {
    const GameClock& clock = engine().time();
    return lgnoreTimeScale ? clock.time() : clock.unscaledTime();
}

void Zarn_TweenBase::Awake() {
    if (awakePlay) Play();
}

void Zarn_TweenBase::OnEnable() {
    if (enablePlay) Play();
}

void Zarn_TweenBase::Play() {
    // Enable first: OnEnable may call Play() again, and it sets the same state.
    enabled(true);
    _isPlaying = true;
    playTimeNote = Now();
}

void Zarn_TweenBase::StopPlay() {
    switch (playType) {
        case PlayType::Deful:
        case PlayType::One:
            _isPlaying = false;
            enabled(false);
            m_onFinish.Raise();
            if (onFinishing) {
                auto call = onFinishing;  // the listener may replace it while it runs
                call(gameObject());
            }
            break;
        case PlayType::Loop:
            playTimeNote = Now();
            break;
        case PlayType::PingPong:
            playTimeNote = Now();
            isPing = !isPing;
            break;
    }
}

void Zarn_TweenBase::Update() {
    if (!_isPlaying) return;
    // A zero-length tween is over as soon as it starts (and must not divide by zero).
    float t = animationTime > 0 ? (Now() - playTimeNote) / animationTime : 1.0f;
    if (isPing) {
        if (t >= 1) StopPlay();
    } else {
        t = 1 - t;
        if (t <= 0) StopPlay();
    }
    currentCurveValue_ = curve(std::clamp(t, 0.0f, 1.0f));
    PlayAtTime(currentCurveValue_);
}

void Zarn_TweenBase::previewValue(float value) {
    _previewValue = value;
    PlayAtTime(value);
}

}  // namespace vantor
