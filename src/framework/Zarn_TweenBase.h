#pragma once
// Base of the single tweens (position, rotation, scale, colour, alpha): one value eased
// between two ends over animationTime seconds. Subclasses write the value in PlayAtTime.
//
// Configuring from a scene builder: Awake may start playing (awakePlay) and runs as soon as
// the component lands on an active object. Add the tween to an inactive object, set its
// fields, then activate the object.
//
// A one-shot play reports its end (m_onFinish, then onFinishing) inside the frame that
// reaches it, before that frame writes the end value. A listener that restarts the tween
// with new ends (the bullet's next leg) therefore sees that frame show the new leg's end
// value; the leg then runs normally from the next frame.
//
// Clock: lgnoreTimeScale set means the game clock, clear means the real-time clock.
#include <functional>

#include "framework/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

#include "framework/Zarn_TweenTimeline.h"

namespace vantor {

class GameObject;

class Zarn_TweenBase : public Component {
public:
    using PlayType = Zarn_PlayType;

    std::function<void(GameObject*)> onFinishing;  // "OnFinishing(go)", after m_onFinish
    PlayType playType = PlayType::Deful;
    AnimationCurve curve;
    float animationTime = 1;
    bool enablePlay = false;  // start whenever enabled
    bool awakePlay = true;    // start when created
    bool isLocal = true;
    bool lgnoreTimeScale = true;
    Event<> m_onFinish;
    float _previewValue = 0;
    bool _isPlaying = false;
    float playTimeNote = 0;  // clock time the current pass started
    bool isPing = true;      // running forwards

    // Writes the tween's value for curve output `curveValue` (0 = from, 1 = to).
    virtual void PlayAtTime(float curveValue) = 0;
    virtual void Play();
    virtual void StopPlay();

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    SubscriptionToken AddOnFinished(std::function<void()> call) { return m_onFinish.Subscribe(std::move(call)); }
    void ClearOnFinished() { m_onFinish.Clear(); }

    // The curve output written this frame.
    float currentCurveValue() const { return currentCurveValue_; }
    bool isPlaying() const { return _isPlaying; }
    float previewValue() const { return _previewValue; }
    void previewValue(float value);

protected:
    float Now() const;

private:
    float currentCurveValue_ = 0;
};

}  // namespace vantor
