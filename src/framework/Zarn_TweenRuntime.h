#pragma once
// A timeline of tracks (Zarn_Tween) played together: menus sliding in, the scope's zoom,
// the bullet camera's flight. The timeline runs 0..1 over animationTime seconds; each track
// covers its own slice of it.
//
// Configuring from a scene builder: Awake caches each track's targets and may start playing,
// and it runs as soon as the component lands on an active object. So add the runtime to an
// inactive object, fill in the fields and tracks, then activate the object:
//
//     GameObject* go = ...; go->SetActive(false);
//     auto* runtime = go->AddComponent<Zarn_TweenRuntime>();
//     runtime->animationTime = 0.4f; runtime->tweens.push_back(track);
//     go->SetActive(true);   // Awake: tracks initialised, play starts if awakePlay
//
// Clock: lgnoreTimeScale set means the game clock (slowed by slow motion); clear means the
// real-time clock. The name reads backwards; saved scenes depend on it, so it stays.
#include <functional>
#include <vector>

#include "framework/Zarn_Tween.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include "framework/Zarn_TweenTimeline.h"

namespace vantor {

class Zarn_TweenRuntime : public Component {
public:
    using PlayType = Zarn_PlayType;

    Event<> m_onFinish;  // "OnFinish": a one-shot play ended
    PlayType playType = PlayType::Deful;
    float animationTime = 1;
    bool enablePlay = false;  // start whenever enabled
    bool awakePlay = true;    // start when created
    bool lgnoreTimeScale = true;
    bool randomStartValue = false;  // on creation startValue becomes a random fraction
    float startValue = 0;           // fraction of the timeline already elapsed at play
    float playTimeNote = 0;         // clock time taken as timeline time 0
    bool isPing = true;             // running forwards
    float _previewValue = 0;
    std::vector<Zarn_Tween> tweens;
    bool _isPlaying = false;
    bool _isRewind = false;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Play();
    // Plays the timeline from its end back to its start.
    void Rewind();
    // Samples every track at timeline position `curveValue`; the play state is left alone.
    void PlayAtTime(float curveValue);
    // The end of one pass: stops a one-shot play, restarts a loop, turns a ping-pong round.
    virtual void StopPlay();

    SubscriptionToken AddOnFinished(std::function<void()> call) { return m_onFinish.Subscribe(std::move(call)); }
    void ClearOnFinished() { m_onFinish.Clear(); }

    // Both ends of the first track; nothing without tracks.
    void SetFirstTweenValue(Vector3 from, Vector3 to);
    void SetFirstTweenValue(Color from, Color to);
    void SetFirstTweenValue(float from, float to);
    Zarn_Tween* firstTween() { return tweens.empty() ? nullptr : &tweens.front(); }

    // This frame's timeline position; 0 when not playing.
    float currentTimeValue() const { return _isPlaying ? currentTimeValue_ : 0.0f; }
    bool isPlaying() const { return _isPlaying; }
    float previewValue() const { return _previewValue; }
    // Scrubs the timeline (editor preview); leaving 0 first re-initialises and plays.
    void previewValue(float value);

private:
    float Now() const;
    void InitTweens();
    void Begin(bool rewind);

    float currentTimeValue_ = 0;
};

}  // namespace vantor
