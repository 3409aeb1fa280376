/*
 * Runs one eased value over time: Play notes the start time, Update turns the clock into a curve
 * output and hands it to the subclass's PlayAtTime. Awake and OnEnable can start it, and StopPlay
 * ends it only if Zarn_EndTimeline returns true.
 */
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
    if (!Zarn_EndTimeline(playType, Now(), playTimeNote, isPing)) return;
    // State is cleared before the listeners run, so one that calls Play() again is not undone by
    // this call.
    _isPlaying = false;
    enabled(false);
    m_onFinish.Raise();
    if (onFinishing) {
        auto call = onFinishing;  // the listener may replace it while it runs
        call(gameObject());
    }
}

void Zarn_TweenBase::Update() {
    if (!_isPlaying) return;
    const Zarn_TimelineStep step = Zarn_StepTimeline(Now(), playTimeNote, animationTime, isPing);
    if (step.reachedEnd) StopPlay();
    currentCurveValue_ = curve(std::clamp(step.raw, 0.0f, 1.0f));
    PlayAtTime(currentCurveValue_);
}

void Zarn_TweenBase::previewValue(float value) {
    _previewValue = value;
    PlayAtTime(value);
}

}  // namespace vantor
