/*
 * Turns a position within a track's slice into a value and writes it to the target object. Init
 * looks up the components that tint and camera tracks need and keeps them as handles; PlayAtTime
 * reads those handles on each call, so Init has to run first for such tracks. Position, rotation,
 * scale and path tracks do not use these lookups.
 */
#include "framework/Zarn_Tween.h"

#include <algorithm>

#include "framework/Zarn_ColorTargets.h"
#include "platform/core/GameObject.h"

namespace vantor {

void Zarn_Tween::Init() {
    Transform* object = _tweenObject.get();
    if (!object) return;
    const GameObject& go = *object->gameObject();
    switch (_tweenType) {
        case Zarn_TweenType::ColorTween:
        case Zarn_TweenType::AlphaTween: {
            // The pointers found here are meant for this frame only, so they are stored as handles
            // that read as null once a component is gone.
            const Zarn_ColorTargets found = Zarn_ColorTargets::FindOn(go);
            maskableGraphic = found.graphic;
            render = found.renderer;
            spriteRender = found.sprite;
            particleSystem = found.particle;
            guiAlpha = found.alphaReceiver;
            break;
        }
        case Zarn_TweenType::FieldOfViewTween:
            tweenCamera = go.GetComponent<Camera>();
            break;
        default:
            break;
    }
}

void Zarn_Tween::PlayAtTime(float sliceTime) {
    Transform* object = _tweenObject.get();
    if (!object) return;
    const float f = _curve(sliceTime);
    // f is not clamped here, so a curve that overshoots carries the value past its end: from 10 to
    // 20 with f at 1.1 gives 21.
    auto lerp = [f](auto from, auto to) { return from + (to - from) * f; };

    Zarn_ColorTargets targets(maskableGraphic.get(), render.get(), spriteRender.get(), particleSystem.get(),
                              guiAlpha.get());
    targets.spriteReplacesMaterial = true;

    switch (_tweenType) {
        case Zarn_TweenType::PositionTween:
            if (_isLocal)
                object->localPosition(lerp(_fromVector, _toVector));
            else
                object->position(lerp(_fromVector, _toVector));
            break;
        case Zarn_TweenType::RotateTween:
            if (_isLocal)
                object->localEulerAngles(lerp(_fromVector, _toVector));
            else
                object->eulerAngles(lerp(_fromVector, _toVector));
            break;
        case Zarn_TweenType::ScaleTween:
            object->localScale(lerp(_fromVector, _toVector));
            break;
        case Zarn_TweenType::ColorTween:
            targets.WriteColor(lerp(_fromColor, _toColor));
            break;
        case Zarn_TweenType::AlphaTween:
            // Particles and additive materials tint through "_TintColor", not the main colour.
            targets.materialAlphaProperty = "_TintColor";
            // Alpha is held to 0..1 after the lerp, so an overshooting curve cannot push it
            // outside.
            targets.WriteAlpha(std::clamp(lerp(_fromFloat, _toFloat), 0.0f, 1.0f));
            break;
        case Zarn_TweenType::FieldOfViewTween:
            if (Camera* camera = tweenCamera.get()) camera->fieldOfView(lerp(_fromFloat, _toFloat));
            break;
        case Zarn_TweenType::BezierCurve:
            if (Zarn_BezierCurve* path = _bezierCurve.get()) {
                // Here the curve output is the place along the path, and the from and to values
                // are unused.
                const Vector3 p = path->GetPointInCurve(f);
                if (_isLocal)
                    object->localPosition(p);
                else
                    object->position(p);
            }
            break;
    }
}

}  // namespace vantor
