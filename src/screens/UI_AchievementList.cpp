/*
 * Fills one achievement row and carries out its claim. Set writes the texts and resets the
 * buttons, then SetPositionWiseData asks the manager whether the reward is ready and shows either
 * the claimable look or the progress so far. A successful claim runs the same path again for the
 * next target, or leaves the row with its badge when no target remains. Afterwards the top bar and
 * the tab's marker are refreshed, since both depend on what was claimed.
 */
#include "screens/UI_AchievementList.h"

#include <string>

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/AchievementManager.h"
#include "screens/UI_AboutUI.h"
#include "screens/UI_MainTopUI.h"
#include "screens/achievementAnim.h"
#include "screens/widgets/GUI_Alpha.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

constexpr const char* kClaimSound = "coin";

void SetShown(Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

void SetFill(Image* bar, float fill) {
    if (bar) bar->fillAmount(fill);
}

}  // namespace

// Goes through the name character by character, so a capital X inside a word is replaced too; "Win
// X games" at 10 reads "Win 10 games" with the number in white.
std::string UI_AchievementList::TargetText(const std::string& name, int target) {
    const std::string shown = "<color='White'>" + std::to_string(target) + "</color>";
    std::string out;
    for (char c : name) {
        if (c == 'X')
            out += shown;
        else
            out += c;
    }
    return out;
}

void UI_AchievementList::Set(int position) {
    Number = position;
    const AchievementManager* manager = AchievementManager::inter();
    const AchievementData* a = manager ? manager->Achievement(position) : nullptr;
    if (!a) return;
    // A completed achievement shows its last target (it is only set up by mistake).
    const int target = manager->IsCompleted(position) ? (a->TargetCount.empty() ? 0 : a->TargetCount.back())
                                                      : manager->CurrentTarget(position);
    if (Text* t = achievementtext.get()) {
        // The target's colour is written as markup in the string, which would show as plain
        // characters without rich text.
        t->supportRichText(true);
        t->text(TargetText(a->name, target));
    }
    if (Text* t = ValueText.get()) t->text(std::to_string(manager->XpReward(position)) + " XP");
    if (Image* i = icon.get(); i && a->icon) i->sprite(a->icon);
    if (GUI_Button* buy = BuyButton.get()) {
        buy->SetText(std::to_string(manager->CoinReward(position)));
        buy->gameObject()->SetActive(true);
        buy->SetNewListener([this](GameObject* go) { BuyButton_OnClick(go); });
    }
    // A row is set up again after a claim, so the badge and highlight left by the last state are
    // cleared before the new state is decided.
    SetShown(Choosebutton.get(), false);
    ShowClaimable(false);
    if (manager->IsCompleted(position)) {
        SetShown(BuyButton.get(), false);
        SetShown(Choosebutton.get(), true);
        return;
    }
    SetPositionWiseData(position);
}

void UI_AchievementList::SetPositionWiseData(int position) {
    AchievementManager* manager = AchievementManager::inter();
    if (!manager) return;
    if (manager->Evaluate(position)) {
        ShowClaimable(true);
        return;
    }
    // Without a progress value the bar keeps its fill; after a claim that is the 0 set by
    // BuyButton_OnClick.
    if (const std::optional<float> fill = manager->Progress(position)) SetFill(slider.get(), *fill);
}

void UI_AchievementList::ShowClaimable(bool claimable) {
    if (GUI_Button* buy = BuyButton.get()) {
        buy->interactable(claimable);
        if (claimable)
            buy->CancelGrayShader();
        else
            buy->SetGrayShader();
        if (Animator* pulse = buy->GetComponent<Animator>()) pulse->SetBool(kPlayParameter, claimable);
    }
    if (GameObject* glow = ready_to_claim_background.get()) glow->SetActive(claimable);
    // A claimable row skips the progress query, so the full bar is set here.
    if (claimable) SetFill(slider.get(), 1);
}

void UI_AchievementList::BuyButton_OnClick(GameObject*) {
    AchievementManager* manager = AchievementManager::inter();
    if (!manager) return;
    const std::optional<AchievementManager::Claimed> claimed = manager->Claim(Number);
    if (!claimed) return;  // nothing was ready: a stale tap pays nothing
    if (Zarn_AudioManager* audio = Zarn_AudioManager::inter()) audio->Play(kClaimSound, false);
    // The row is first put in its finished state; if another target follows, Set below brings the
    // claim button back and hides the badge.
    ShowClaimable(false);
    SetShown(BuyButton.get(), false);
    if (Button* badge = Choosebutton.get()) {
        badge->gameObject()->SetActive(true);
        badge->interactable(false);
    }
    SetFill(slider.get(), 0);
    if (!claimed->completed) {
        Set(Number);
        if (auto* flip = GetComponent<achievementAnim>()) flip->Refresh();
    } else if (auto* fade = GetComponent<GUI_Alpha>()) {
        // The finished row stays in the list, faded, until the list is next rebuilt.
        fade->alpha(kCompletedAlpha);
    }
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
    if (Handle<UI_AboutUI> about = UI_AboutUI::instance()) about->RefreshCounter();
}

}  // namespace vantor
