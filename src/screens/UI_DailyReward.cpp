/*
 * Keeps a stored last-spin time and turns it into a ready flag or a countdown. SetNextFreeTime
 * reads that time when the component wakes and after ResetReward, and derives the next free moment
 * from it. While no turn is ready, Update compares that moment with the clock; once one is ready,
 * the flag stays up until SetNextFreeTime clears it. Both paths go through Mark, so the marker,
 * the text and the animator's flag agree.
 */
#include "screens/UI_DailyReward.h"

#include "platform/core/Animator.h"

#include <spdlog/spdlog.h>

#include <cstdio>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"
#include "profile/FortuneWheelPrizes.h"
#include "screens/UI_MainTopUI.h"
#include "screens/widgets/GUI_Button.h"

namespace vantor {

namespace {

using Ticks = TimeManager::Ticks;

// The ready button breathes: this much bigger at the top of each beat, this often.

}  // namespace

std::string UI_DailyReward::CountdownText(Ticks remaining) {
    // Adding one tick less than a second before dividing rounds up: a single tick left reads
    // 00:00:01, and 90000 seconds read 25:00:00. Negative time counts as zero.
    const Ticks seconds = remaining <= 0 ? 0 : (remaining + TimeManager::kTicksPerSecond - 1) / TimeManager::kTicksPerSecond;
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return text;
}

Ticks UI_DailyReward::Interval() const {
    // The cast comes first so that the sum is done in Ticks, not int. The default fields 0, 0 and
    // 10 give ten seconds.
    return (static_cast<Ticks>(TimerMaxHours) * 3600 + static_cast<Ticks>(TimerMaxMinutes) * 60 + TimerMaxSeconds) *
           TimeManager::kTicksPerSecond;
}

std::string UI_DailyReward::RewardTimeText() const {
    const Text* t = RewardTime.get();
    return t ? t->text() : std::string();
}

void UI_DailyReward::Awake() {
    _instance = this;
    // A spin that was still turning when the game last closed is paid now.
    if (const int paid = FortuneWheelPrizes::PayPending(); paid > 0) {
        spdlog::info("fortune wheel: paid the {} coins of an unfinished spin", paid);
        if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
    }
    // With no spin stored there is nothing to count from, so the first turn is free at once.
    if (engine().prefs().HasKey(LAST_FREE_TURN_TIME_NAME))
        SetNextFreeTime();
    else
        _isFreeTurnAvailable = true;
}

void UI_DailyReward::Start() { _instance = this; }

void UI_DailyReward::OnDestroy() {
    // Clears the pointer only if it still names this button, so one destroyed after its successor
    // woke does not wipe the successor.
    if (_instance.get() == this) _instance = nullptr;
}

void UI_DailyReward::Update() {
    if (_isFreeTurnAvailable) ShowFreeTurnButton();
    UpdateFreeTurnTimer();
    // Set last, so the animator gets the flag this same frame decided.
    if (Animator* pulse = reward_button.get()) pulse->SetBool(kPlayParameter, play_);
}

void UI_DailyReward::SetNextFreeTime() {
    _timerRemainingHours = TimerMaxHours;
    _timerRemainingMinutes = TimerMaxMinutes;
    _timerRemainingSeconds = TimerMaxSeconds;
    PreferenceStore& prefs = engine().prefs();
    const Ticks now = TimeManager::Now();
    Ticks last = now;
    const std::string stored = prefs.GetString(LAST_FREE_TURN_TIME_NAME, "");
    if (auto ticks = TimeManager::Parse(stored)) {
        last = *ticks;
    } else if (!stored.empty()) {
        spdlog::warn("daily reward: '{}' holds no time ('{}'); counting from now", LAST_FREE_TURN_TIME_NAME, stored);
    }
    if (last > now) {
        // The clock went back past the last spin: count the whole interval from now instead.
        last = now;
        // Writing the corrected time back makes it last; otherwise each later read would find the
        // future time again and restart the countdown.
        prefs.SetString(LAST_FREE_TURN_TIME_NAME, TimeManager::Format(now));
    }
    _nextFreeTurnTime = last + Interval();
    _isFreeTurnAvailable = false;
}

void UI_DailyReward::UpdateFreeTurnTimer() {
    if (_isFreeTurnAvailable) return;
    Ticks remaining = _nextFreeTurnTime - TimeManager::Now();
    // With a 10 s interval and a spin 5 s ago, setting the clock back 60 s leaves 65 s;
    // SetNextFreeTime then finds the spin in the future and restarts from 10 s.
    if (remaining > Interval()) {
        SetNextFreeTime();  // the clock was moved back while the menu was open
        remaining = _nextFreeTurnTime - TimeManager::Now();
    }
    if (remaining <= 0) {
        _timerRemainingHours = _timerRemainingMinutes = _timerRemainingSeconds = 0;
        Mark(true);
        _isFreeTurnAvailable = true;
        return;
    }
    // The same rounding as CountdownText, so the fields and the shown text match.
    const Ticks seconds = (remaining + TimeManager::kTicksPerSecond - 1) / TimeManager::kTicksPerSecond;
    _timerRemainingHours = static_cast<int>(seconds / 3600);
    _timerRemainingMinutes = static_cast<int>(seconds / 60 % 60);
    _timerRemainingSeconds = static_cast<int>(seconds % 60);
    Mark(false);
    if (Text* t = RewardTime.get()) {
        std::string text = CountdownText(remaining);
        if (t->text() != text) t->text(std::move(text));
    }
}

void UI_DailyReward::Mark(bool ready) {
    // Runs every frame, so the marker and the text are touched only when they differ.
    if (GameObject* marker = Notification.get(); marker && marker->activeSelf() != ready) marker->SetActive(ready);
    play_ = ready;
    if (ready)
        if (Text* t = RewardTime.get(); t && t->text() != kClaimText) t->text(kClaimText);
}

void UI_DailyReward::ShowFreeTurnButton() { Mark(true); }

void UI_DailyReward::ShowTurnButtons() {
    if (_isFreeTurnAvailable) ShowFreeTurnButton();
}

void UI_DailyReward::ShowDailyReward() {
    if (window_) return;
    if (!DailyRewardPrefeb) {
        spdlog::warn("daily reward: no wheel window to open");
        return;
    }
    GameObject* window = Instantiate(DailyRewardPrefeb, root.get());
    if (!window) return;
    window->name(kWindowName);
    window_ = window;
}

void UI_DailyReward::ResetReward() {
    // Must be stored before SetNextFreeTime, which reads it back as the start of the interval.
    engine().prefs().SetString(LAST_FREE_TURN_TIME_NAME, TimeManager::Format(TimeManager::Now()));
    if (GameObject* marker = Notification.get()) marker->SetActive(false);
    play_ = false;
    SetNextFreeTime();
}

}  // namespace vantor
