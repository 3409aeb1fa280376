#pragma once
// One row of the achievements screen: the achievement's text with its current target, the
// experience it pays, its icon and progress bar, and the claim button (its caption the coin
// reward) or the claimed badge. Readiness is evaluated when the row is set up (Set) and
// after a claim; claimable rows show a highlight and a pulsing claim button. Parts the
// template does not have are skipped. Thread: main thread only.
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace vantor {

class Animator;
class Button;
class GameObject;
class GUI_Button;
class Image;
class Text;

class UI_AchievementList final : public Component {
public:
    // The claim button's animator parameter: set while there is something to claim.
    static constexpr const char* kPlayParameter = "play";
    // How far the row of an achievement claimed to its end fades (through its GUI_Alpha).
    static constexpr float kCompletedAlpha = 0.6f;

    Handle<Text> achievementtext;
    Handle<Text> ValueText;
    Handle<Image> icon;
    Handle<Image> slider;  // a filled image: the progress bar
    Handle<GUI_Button> BuyButton;
    Handle<Button> Choosebutton;  // the claimed badge, shown disabled
    int Number = 0;
    Handle<Text> gold;
    Handle<Image> coin;
    Handle<GameObject> ready_to_claim_background;

    // Shows achievement `position` at its current target.
    void Set(int position);
    // Readiness and the progress bar.
    void SetPositionWiseData(int position);
    void BuyButton_OnClick(GameObject* go);

    // The text of `name` at `target`: every "X" becomes the target in white.
    static std::string TargetText(const std::string& name, int target);

private:
    void ShowClaimable(bool claimable);
};

}  // namespace vantor
