#pragma once
// One track of a Zarn_TweenRuntime: what it moves, over which slice of the runtime's
// timeline, and between which values. Plain data a scene builder fills in; the runtime calls
// Init() once when it wakes and PlayAtTime() each frame the timeline is inside the slice.
#include "framework/AnimationCurve.h"
#include "framework/Zarn_AlphaReceiver.h"
#include "framework/Zarn_BezierCurve.h"
#include "framework/Zarn_TweenType.h"
#include "platform/core/Camera.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"

namespace vantor {

class Zarn_Tween {
public:
    Zarn_TweenType _tweenType = Zarn_TweenType::PositionTween;
    bool _isSelf = false;              // kept for the editor; the runtime ignores it
    Handle<Transform> _tweenObject;    // a track without one does nothing
    AnimationCurve _curve;
    float _minAnimationTime = 0;       // the slice of the runtime's timeline this track covers
    float _maxAnimationTime = 1;
    bool _isLocal = true;
    bool _isPlaying = false;
    Vector3 _fromVector{1, 1, 1};
    Vector3 _toVector{1, 1, 1};
    Color _fromColor = Color::white();
    Color _toColor = Color::white();
    float _fromFloat = 0;
    float _toFloat = 1;
    Handle<Zarn_BezierCurve> _bezierCurve;

    // Found on _tweenObject by Init().
    Handle<Zarn_AlphaReceiver> guiAlpha;
    Handle<Graphic> maskableGraphic;
    Handle<Renderer> render;
    Handle<SpriteRenderer> spriteRender;
    Handle<ParticleSystem> particleSystem;
    Handle<Camera> tweenCamera;

    Vector3 fromVector() const { return _fromVector; }
    void fromVector(Vector3 v) { _fromVector = v; }
    Vector3 toVector() const { return _toVector; }
    void toVector(Vector3 v) { _toVector = v; }
    Color fromColor() const { return _fromColor; }
    void fromColor(Color c) { _fromColor = c; }
    Color toColor() const { return _toColor; }
    void toColor(Color c) { _toColor = c; }
    float fromValue() const { return _fromFloat; }
    void fromValue(float v) { _fromFloat = v; }
    float toValue() const { return _toFloat; }
    void toValue(float v) { _toFloat = v; }
    bool isSelf() const { return _isSelf; }
    float minAnimationTime() const { return _minAnimationTime; }
    float maxAnimationTime() const { return _maxAnimationTime; }
    bool isPlaying() const { return _isPlaying; }

    void SetValue(Vector3 from, Vector3 to) {
        _fromVector = from;
        _toVector = to;
    }
    void SetValue(Color from, Color to) {
        _fromColor = from;
        _toColor = to;
    }
    void SetValue(float from, float to) {
        _fromFloat = from;
        _toFloat = to;
    }

    // Caches the components a colour, alpha or field-of-view track writes to.
    void Init();
    void Play() { _isPlaying = true; }
    // Writes the track's value at `sliceTime` (0 at the start of its slice, 1 at the end).
    void PlayAtTime(float sliceTime);
};

}  // namespace vantor
