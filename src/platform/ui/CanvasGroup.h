#pragma once
// Settings for a whole sub-tree of the interface: its alpha multiplies every graphic below
// (a panel fades as one), interactable false makes every control below behave and look
// disabled, blocksRaycasts false lets taps pass through the sub-tree to whatever lies under
// it. Groups nest: alphas multiply and either switch off wins, unless a group sets
// ignoreParentGroups, which makes it the top of the chain.
#include "platform/core/Component.h"

namespace vantor {

class GameObject;

class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void alpha(float value) { alpha_ = value < 0 ? 0 : (value > 1 ? 1 : value); }
    bool interactable() const { return interactable_; }
    void interactable(bool value) { interactable_ = value; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void blocksRaycasts(bool value) { blocksRaycasts_ = value; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void ignoreParentGroups(bool value) { ignoreParentGroups_ = value; }

    // Do the active groups on `go` and above it let its controls be used?
    static bool AllowsInteraction(const GameObject* go);

private:
    float alpha_ = 1;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace vantor
