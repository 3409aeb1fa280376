/*
 * Runs a spin from the click to the payout. TurnWheel fixes the final angle and the prize; Update
 * then eases the disc from _startAngle to _finalAngle and pays through GiveAwardByAngle.
 * RewardCoins changes the profile's gold and starts UpdateCoinsAmount, which counts the label up
 * and later brings the close button back. _isStarted guards the cycle, and Settle pays instead of
 * Update when the window is disabled during a spin. closing_ keeps Back and OnDisable from
 * destroying the window twice.
 */
#include "screens/FortuneWheelManager.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <string>

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Renderers.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/UI_DailyReward.h"
#include "screens/UI_MainTopUI.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

// The smoother-step curve: starts and stops with no jolt.
float SmootherStep(float p) { return p * p * p * (p * (6 * p - 15) + 10); }

// Writes only when the text differs, because Update comes through here every frame; a handle with
// no text behind it is skipped.
void SetText(const Handle<Text>& text, std::string value) {
    if (Text* t = text.get(); t && t->text() != value) t->text(std::move(value));
}

std::string ComeBackText(const UI_DailyReward& reward) {
    return "Come back in " + reward.RewardTimeText() + " for your next reward";
}

}  // namespace

// fmod keeps the sign of its first argument, so -1830 gives -30 and -2160 gives 0. Whole turns
// drop out, so adding one never changes the prize.
int FortuneWheelManager::RestingAngle(float finalAngle) {
    return static_cast<int>(std::fmod(finalAngle, 360.0f));
}

void FortuneWheelManager::Awake() {
    const int gold = PlayerDataManager::inter().gold();
    PreviousCoinsAmount = gold;
    SetText(CurrentCoinsText, std::to_string(gold));
    // Starts from the disc's real pose, so the first SetWheelAngle compares sector edges with what
    // is on screen.
    if (GameObject* disc = Circle.get()) wheelAngle_ = disc->transform()->localEulerAngles().z;
    if (UI_DailyReward* reward = UI_DailyReward::instance()) {
        if (GUI_Button* turn = TurnButton.get()) turn->interactable(true);
        ShowTurnState(reward->isFreeTurnAvailable());
    }
}

void FortuneWheelManager::ShowTurnState(bool available) {
    GUI_Button* turn = TurnButton.get();
    if (turn) {
        if (auto* image = turn->GetComponent<Image>()) image->color(available ? kTurnReady : kTurnAway);
        if (turn->gameObject()->activeSelf() != available) turn->gameObject()->SetActive(available);
    }
    if (available)
        SetText(RemainingTimeText, UI_DailyReward::kClaimText);
    else if (const UI_DailyReward* reward = UI_DailyReward::instance())
        SetText(RemainingTimeText, ComeBackText(*reward));
}

bool FortuneWheelManager::TurnWheel() {
    UI_DailyReward* reward = UI_DailyReward::instance();
    // Every refusal comes before the first change of state, so a refused call leaves the window as
    // it was.
    if (_isStarted || closing_ || !reward || !reward->isFreeTurnAvailable()) return false;

    if (GUI_Button* close = closeButton.get()) close->gameObject()->SetActive(false);
    if (audioClip) Zarn_AudioManager::inter()->Play(audioClip, false, false);
    _currentLerpRotationTime = 0;

    _sectorsAngles.clear();
    for (const FortuneWheelPrizes::Sector& s : prizes.sectors()) _sectorsAngles.push_back(static_cast<float>(s.angle));
    const int index = engine().random().Range(0, static_cast<int>(_sectorsAngles.size()));
    const float sector = _sectorsAngles[static_cast<std::size_t>(index)];
    // Negative angles turn clockwise. From rest at -330, sector 30 gives -1830, a travel of only
    // 1500 degrees; the check below makes it -2190, a travel of 1860 that still rests at -30.
    _finalAngle = -(sector + kFullTurns);
    // From a resting angle other than 0 that can come short of five turns: one more then.
    if (_startAngle - _finalAngle < kFullTurns) _finalAngle -= 360;
    _isStarted = true;

    // Decided now and kept, so quitting during the spin cannot lose it.
    spinPrize_ = prizes.PrizeByAngle(RestingAngle(_finalAngle));
    // The result decides how the prize is paid later: through the stored record when true,
    // straight from spinPrize_ in Settle when false.
    pendingRecorded_ = FortuneWheelPrizes::RecordPending(spinPrize_);

    PreviousCoinsAmount = PlayerDataManager::inter().gold();
    if (GUI_Button* turn = TurnButton.get()) turn->gameObject()->SetActive(false);
    // Both totals are equal here, so this run only rewrites the label and emits no coins. It
    // reaches its last line about 5.5 seconds later, when the 4 second spin is normally over, and
    // shows the close button.
    StartCoroutine(UpdateCoinsAmount());
    reward->ResetReward();
    return true;
}

void FortuneWheelManager::Update() {
    const UI_DailyReward* reward = UI_DailyReward::instance();
    if (reward && !_isStarted) {
        if (!reward->isFreeTurnAvailable()) {
            if (GUI_Button* turn = TurnButton.get()) turn->interactable(false);
            ShowTurnState(false);
        } else if (GUI_Button* turn = TurnButton.get(); turn && !turn->gameObject()->activeSelf()) {
            // The countdown ran out while the window was open.
            turn->interactable(true);
            ShowTurnState(true);
        }
    } else if (reward) {
        SetText(RemainingTimeText, ComeBackText(*reward));
    }
    if (!_isStarted) return;

    _currentLerpRotationTime += engine().time().deltaTime();
    // Clamping makes the curve return exactly 1, so the last step lands on _finalAngle although
    // _startAngle has already moved on. _startAngle must be set before the award, because
    // GiveAwardByAngle reads it.
    if (_currentLerpRotationTime > kSpinSeconds) {
        _currentLerpRotationTime = kSpinSeconds;
        _isStarted = false;
        _startAngle = std::fmod(_finalAngle, 360.0f);
        GiveAwardByAngle();
    }
    const float s = SmootherStep(_currentLerpRotationTime / kSpinSeconds);
    SetWheelAngle(_startAngle + (_finalAngle - _startAngle) * s);
}

void FortuneWheelManager::SetWheelAngle(float degrees) {
    // A tick each time a sector edge (15 degrees either side of a sector's middle) passes.
    const auto edge = [](float a) { return static_cast<int>(std::floor((a + 15.0f) / 30.0f)); };
    // floor keeps the steps even below zero: -14 is in step 0 and -16 in step -1, so the tick
    // falls at -15. A frame that crosses several edges ticks once.
    if (tickClip && edge(degrees) != edge(wheelAngle_)) Zarn_AudioManager::inter()->Play(tickClip, false, false);
    wheelAngle_ = degrees;
    if (GameObject* disc = Circle.get()) disc->transform()->localEulerAngles({0, 0, degrees});
}

void FortuneWheelManager::GiveAwardByAngle() {
    // _startAngle already holds the resting angle, so this looks up the same prize that TurnWheel
    // stored.
    const int amount = prizes.PrizeByAngle(static_cast<int>(_startAngle));
    // Someone else (a new menu, after this window's scene went away) may have settled it.
    if (pendingRecorded_ && FortuneWheelPrizes::PendingPrize() <= 0) return;
    RewardCoins(amount);
    FortuneWheelPrizes::ClearPending();
    pendingRecorded_ = false;
    if (prizeClip) Zarn_AudioManager::inter()->Play(prizeClip, false, false);
}

void FortuneWheelManager::RewardCoins(int amount) {
    CurrentCoinsAmount += amount;
    SetText(CurrentCoinsText, "+" + std::to_string(amount));
    PlayerDataManager& profile = PlayerDataManager::inter();
    // The gold is changed before the coroutine starts, because the coroutine takes its target from
    // the profile, not from CurrentCoinsAmount.
    profile.gold(profile.gold() + amount);
    StartCoroutine(UpdateCoinsAmount());
}

Routine FortuneWheelManager::UpdateCoinsAmount() {
    float elapsed = 0;
    CurrentCoinsAmount = PlayerDataManager::inter().gold();
    const bool rose = CurrentCoinsAmount > PreviousCoinsAmount;
    while (elapsed < kCountSeconds) {
        const float t = elapsed / kCountSeconds;
        // Counting from 1000 to 1200 shows 1100 after a quarter of a second. The loop stops before
        // t reaches 1, so the exact total is written after it.
        const float shown = static_cast<float>(PreviousCoinsAmount) +
                            static_cast<float>(CurrentCoinsAmount - PreviousCoinsAmount) * t;
        SetText(CurrentCoinsText, std::to_string(static_cast<int>(std::lround(shown))));
        elapsed += engine().time().deltaTime();
        co_await WaitForEndOfFrame{};
    }
    PreviousCoinsAmount = CurrentCoinsAmount;
    SetText(CurrentCoinsText, std::to_string(CurrentCoinsAmount));
    // Coins fly only when some were won (the count that runs as a spin starts stays put).
    if (rose)
        if (ParticleSystem* coins = coin_system.get()) coins->Emit(kCoinBurst);
    reward_animation_first = true;
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
    co_await WaitForSeconds{kCloseDelay};
    // A new spin may have begun during the wait; the button then stays hidden.
    if (GUI_Button* close = closeButton.get(); close && !_isStarted) close->gameObject()->SetActive(true);
}

// Does nothing unless a spin is running, so a spin that Update has already paid is not paid again
// here.
void FortuneWheelManager::Settle() {
    if (!_isStarted) return;
    _isStarted = false;
    _currentLerpRotationTime = kSpinSeconds;
    _startAngle = std::fmod(_finalAngle, 360.0f);
    int paid = 0;
    if (pendingRecorded_) {
        paid = FortuneWheelPrizes::PayPending();  // kept for the next start if it cannot be paid yet
    } else {
        PlayerDataManager& profile = PlayerDataManager::inter();
        profile.gold(profile.gold() + spinPrize_);
        paid = spinPrize_;
    }
    pendingRecorded_ = false;
    spdlog::info("fortune wheel: closed during a spin; paid {} coins", paid);
}

void FortuneWheelManager::Back() {
    if (_isStarted || closing_) return;
    // Set before Destroy, so that the OnDisable it leads to does not destroy the root a second
    // time.
    closing_ = true;
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
    GameObject* root = window ? window.get() : gameObject();
    engine().world().Destroy(root);
}

void FortuneWheelManager::OnDisable() {
    // Hidden by the back key, or torn down with its scene: pay a running spin now, and a
    // hidden window is done with.
    Settle();
    if (closing_) return;
    closing_ = true;
    GameObject* root = window ? window.get() : gameObject();
    if (root && !root->IsDestroyed()) engine().world().Destroy(root);
}

}  // namespace vantor
