/*
 * Drives a list of tracks from one shared timeline running from 0 to 1. Awake prepares the tracks
 * and may start play, Begin sets the direction and start time, and Update works out the position.
 * PlayAtTime then passes it on to the tracks whose slice contains it.
 */
#include "framework/Zarn_TweenRuntime.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace vantor {

float Zarn_TweenRuntime::Now() const {
    const GameClock& clock = engine().time();
    return lgnoreTimeScale ? clock.time() : clock.unscaledTime();
}

void Zarn_TweenRuntime::InitTweens() {
    for (Zarn_Tween& t : tweens) t.Init();
}

void Zarn_TweenRuntime::Awake() {
    InitTweens();
    // Drawn before Play(), because Begin reads startValue to place the start.
    if (randomStartValue) startValue = engine().random().Range(0.0f, 1.0f);
    if (awakePlay) Play();
}

void Zarn_TweenRuntime::OnEnable() {
    if (enablePlay) Play();
}

void Zarn_TweenRuntime::Begin(bool rewind) {
    // Enable first: OnEnable may itself call Play(), and this call's direction must win.
    enabled(true);
    _isPlaying = true;
    _isRewind = rewind;
    for (Zarn_Tween& t : tweens) t.Play();
    // Backdates the start so play begins part-way in: with animationTime 2 and startValue 0.25,
    // the noted time lies 0.5 seconds in the past.
    playTimeNote = Now() - animationTime * startValue;
}

void Zarn_TweenRuntime::Play() { Begin(false); }
void Zarn_TweenRuntime::Rewind() { Begin(true); }

void Zarn_TweenRuntime::StopPlay() {
    if (!Zarn_EndTimeline(playType, Now(), playTimeNote, isPing)) return;
    // Cleared before the event is raised, so a listener that starts play again keeps its new
    // state.
    _isPlaying = false;
    enabled(false);
    m_onFinish.Raise();
}

void Zarn_TweenRuntime::Update() {
    if (!_isPlaying) return;
    const Zarn_TimelineStep step = Zarn_StepTimeline(Now(), playTimeNote, animationTime, isPing);
    if (step.reachedEnd) StopPlay();
    const float raw = step.raw;
    // The frame that reaches an end still shows it, whatever StopPlay did to the timeline.
    const float p = std::clamp(_isRewind ? 1 - raw : raw, 0.0f, 1.0f);
    currentTimeValue_ = p;
    PlayAtTime(p);
}

void Zarn_TweenRuntime::PlayAtTime(float curveValue) {
    for (Zarn_Tween& t : tweens) {
        const float lo = t._minAnimationTime, hi = t._maxAnimationTime;
        // An empty slice has no time inside it to map to.
        if (hi == lo || curveValue < lo || curveValue > hi) continue;
        // Rescales to the slice: with 0.25 to 0.75, a timeline value of 0.375 becomes 0.25. Both
        // ends count as inside, so tracks that meet at one value both write there, in list order.
        t.PlayAtTime((curveValue - lo) / (hi - lo));
    }
}

void Zarn_TweenRuntime::SetFirstTweenValue(Vector3 from, Vector3 to) {
    if (Zarn_Tween* t = firstTween()) t->SetValue(from, to);
}
void Zarn_TweenRuntime::SetFirstTweenValue(Color from, Color to) {
    if (Zarn_Tween* t = firstTween()) t->SetValue(from, to);
}
void Zarn_TweenRuntime::SetFirstTweenValue(float from, float to) {
    if (Zarn_Tween* t = firstTween()) t->SetValue(from, to);
}

void Zarn_TweenRuntime::previewValue(float value) {
    if (value == _previewValue) return;
    // A move away from 0 looks up the tracks' components first, since tint and camera writes below
    // depend on them.
    if (_previewValue == 0) {
        InitTweens();
        Play();
    }
    _previewValue = value;
    PlayAtTime(value);
}

}  // namespace vantor
