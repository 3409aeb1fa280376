#pragma once
// Base of the controls: interactable or not, and a transition on targetGraphic for each
// state. States: Disabled when not interactable (itself, or a canvas group above it says
// so), Pressed while a press that began on it is held over it, Highlighted while hovered,
// else Normal.
//   ColorTint   the graphic's transitionTint (so the colour the game set stays); tints fade
//               over fadeDuration seconds of unscaled time (0: at once), so menus keep
//               reacting while the game is paused
//   SpriteSwap  the target Image shows the state's sprite from spriteState as its
//               overrideSprite (Normal, or a state without a sprite: its own sprite)
#include <memory>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace vantor {

struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
};

struct SpriteState {
    std::shared_ptr<Sprite> highlightedSprite;
    std::shared_ptr<Sprite> pressedSprite;
    std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    enum class State { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void interactable(bool value);
    Transition transition() const { return transition_; }
    void transition(Transition value) { transition_ = value; }
    const ColorBlock& colors() const { return colors_; }
    void colors(const ColorBlock& value) { colors_ = value; }
    const SpriteState& spriteState() const { return spriteState_; }
    void spriteState(const SpriteState& value) {
        spriteState_ = value;
        StartTransition(true);
    }
    // Defaults to the Graphic on the same object.
    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void targetGraphic(Graphic* value) { targetGraphic_ = value; }

    // Interactable, allowed by the canvas groups above, and active and enabled.
    bool IsInteractable() const;
    State currentState() const;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect() override {}
    void OnDeselect() override {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Color StateColor(State s) const;
    std::shared_ptr<Sprite> StateSprite(State s) const;
    void StartTransition(bool instant);

    bool interactable_ = true;
    Transition transition_ = Transition::ColorTint;
    ColorBlock colors_;
    SpriteState spriteState_;
    Handle<Graphic> targetGraphic_;
    bool hovered_ = false, pressed_ = false;
    bool groupsAllow_ = true;  // what the canvas groups said last frame
    Color fadeFrom_, fadeTo_;
    float fadeElapsed_ = 0;
    bool fading_ = false;
};

}  // namespace vantor
