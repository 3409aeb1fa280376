/*
 * Reduces hover, press, the interactable flag and the canvas groups above to one state, and shows
 * it on the target graphic as a tint or a sprite. The pointer handlers only set flags and call
 * StartTransition, which swaps the sprite at once and either sets the tint or arms a fade. Update
 * polls the groups and advances that fade. OnDisable takes tint and sprite off the graphic again.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace vantor {

namespace {
Color Lerp(Color a, Color b, float t) { return a + (b - a) * t; }
}  // namespace

void Selectable::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
}

// Asks the canvas groups directly, while currentState uses the answer cached in groupsAllow_, so
// the two can differ until the next Update.
bool Selectable::IsInteractable() const {
    return interactable_ && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

void Selectable::interactable(bool value) {
    if (interactable_ == value) return;
    interactable_ = value;
    StartTransition(false);
}

// The order decides: Disabled beats the pointer flags. A press dragged off the control shows
// Normal, and Pressed again if the pointer returns before release, because pressed_ stays set.
Selectable::State Selectable::currentState() const {
    if (!interactable_ || !groupsAllow_) return State::Disabled;
    if (pressed_ && hovered_) return State::Pressed;
    if (hovered_) return State::Highlighted;
    return State::Normal;
}

Color Selectable::StateColor(State s) const {
    Color c = colors_.normalColor;
    switch (s) {
        case State::Normal: break;
        case State::Highlighted: c = colors_.highlightedColor; break;
        case State::Pressed: c = colors_.pressedColor; break;
        case State::Disabled: c = colors_.disabledColor; break;
    }
    // The multiplier scales alpha too, and each channel is capped at 1: with a multiplier of 2,
    // 0.78 becomes 1 and an alpha of 0.5 becomes 1.
    return {std::min(1.0f, c.r * colors_.colorMultiplier), std::min(1.0f, c.g * colors_.colorMultiplier),
            std::min(1.0f, c.b * colors_.colorMultiplier), std::min(1.0f, c.a * colors_.colorMultiplier)};
}

std::shared_ptr<Sprite> Selectable::StateSprite(State s) const {
    switch (s) {
        case State::Normal: return nullptr;
        case State::Highlighted: return spriteState_.highlightedSprite;
        case State::Pressed: return spriteState_.pressedSprite;
        case State::Disabled: return spriteState_.disabledSprite;
    }
    return nullptr;
}

void Selectable::StartTransition(bool instant) {
    // The graphic may have been added after the control.
    if (!targetGraphic_) targetGraphic_ = GetComponent<Graphic>();
    Graphic* g = targetGraphic_.get();
    if (!g) return;
    if (auto* image = dynamic_cast<Image*>(g))
        image->overrideSprite(transition_ == Transition::SpriteSwap ? StateSprite(currentState()) : nullptr);
    // Outside ColorTint the target is white, so a tint left by an earlier mode goes away.
    const Color target = transition_ == Transition::ColorTint ? StateColor(currentState()) : Color::white();
    if (instant || colors_.fadeDuration <= 0) {
        g->transitionTint(target);
        fading_ = false;
        return;
    }
    // A fade already heading for this colour runs on; restarting it would reset its elapsed time.
    if (fading_ && fadeTo_ == target) return;
    // Starts from the tint now showing, so a fade interrupted halfway turns round without a jump.
    fadeFrom_ = g->transitionTint();
    fadeTo_ = target;
    fadeElapsed_ = 0;
    fading_ = true;
}

void Selectable::Update() {
    // A canvas group above may have changed its mind; the look follows.
    if (const bool allow = CanvasGroup::AllowsInteraction(gameObject()); allow != groupsAllow_) {
        // Stored before the transition, since currentState reads it.
        groupsAllow_ = allow;
        StartTransition(false);
    }
    if (!fading_) return;
    Graphic* g = targetGraphic_.get();
    if (!g) {
        fading_ = false;
        return;
    }
    fadeElapsed_ += engine().time().unscaledDeltaTime();
    const float t = std::clamp(fadeElapsed_ / colors_.fadeDuration, 0.0f, 1.0f);
    g->transitionTint(Lerp(fadeFrom_, fadeTo_, t));
    if (t >= 1) fading_ = false;
}

void Selectable::OnEnable() {
    groupsAllow_ = CanvasGroup::AllowsInteraction(gameObject());
    StartTransition(true);
}

void Selectable::OnDisable() {
    // Forgotten here so that enabling the control later doesn't bring back an old hover or press.
    hovered_ = pressed_ = false;
    if (Graphic* g = targetGraphic_.get()) g->transitionTint(Color::white());
    if (auto* image = dynamic_cast<Image*>(targetGraphic_.get())) image->overrideSprite(nullptr);
    fading_ = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    hovered_ = true;
    StartTransition(false);
}
void Selectable::OnPointerExit(PointerEventData&) {
    hovered_ = false;
    StartTransition(false);
}
void Selectable::OnPointerDown(PointerEventData&) {
    pressed_ = true;
    StartTransition(false);
}
void Selectable::OnPointerUp(PointerEventData&) {
    pressed_ = false;
    StartTransition(false);
}

}  // namespace vantor
