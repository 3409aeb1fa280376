#pragma once
// The menu's reward button: the countdown to the next free turn of the fortune wheel, the
// marker that a turn is ready ("Claim Reward!"), and the button that opens the wheel window.
//
// The last free spin is stored under "LastFreeTurnTimeTicks" as decimal ticks (the day
// clock's invariant form). Every comparison is made on the whole remaining time, not on its
// hours/minutes/seconds fields, so an interval of a whole number of days counts down
// properly, and a last spin that lies in the future (the clock was moved back) restarts the
// countdown from now rather than granting a turn or showing a countdown longer than the
// interval. A missing or unreadable stored time reads as now.
//
// The interval fields are designer values: set them before the component wakes (build it
// on an inactive object). Thread: main thread only.
#include <string>

#include "platform/core/AssetLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "profile/TimeManager.h"

namespace vantor {

class Animator;

class GameObject;
class GUI_Button;
class Text;
class Transform;

class UI_DailyReward final : public Component {
public:
    static constexpr const char* LAST_FREE_TURN_TIME_NAME = "LastFreeTurnTimeTicks";
    static constexpr const char* kClaimText = "Claim Reward!";
    // What the copy of the wheel window is called; the window's close button destroys it.
    static constexpr const char* kWindowName = "Fortune Wheel Window(Clone)";

    Prefab DailyRewardPrefeb;
    Handle<GameObject> Notification;
    Handle<Text> RewardTime;
    Handle<Transform> root;
    Handle<GUI_Button> buttton;
    // The button's animator: its bool "play" is set while a reward waits.
    Handle<Animator> reward_button;
    static constexpr const char* kPlayParameter = "play";
    int TimerMaxHours = 0;
    int TimerMaxMinutes = 0;
    int TimerMaxSeconds = 10;
    int _timerRemainingHours = 0;
    int _timerRemainingMinutes = 0;
    int _timerRemainingSeconds = 0;
    TimeManager::Ticks _nextFreeTurnTime = 0;
    bool _isFreeTurnAvailable = false;

    // The reward button of the menu, while there is one.
    static UI_DailyReward* instance() { return _instance.get(); }

    bool isFreeTurnAvailable() const { return _isFreeTurnAvailable; }
    // The button's "play" flag: true while a reward is ready.
    bool play() const { return play_; }
    // What the button's text shows now.
    std::string RewardTimeText() const;
    // The free-turn interval in ticks.
    TimeManager::Ticks Interval() const;
    // Remaining time as hours (all of them, past 24 too), minutes and seconds, rounded up to
    // the whole second so the countdown never reads 00:00:00 while the turn is still away.
    static std::string CountdownText(TimeManager::Ticks remaining);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void SetNextFreeTime();
    void UpdateFreeTurnTimer();
    void ShowFreeTurnButton();
    void ShowTurnButtons();
    // Opens the wheel window under `root`; one window at a time.
    void ShowDailyReward();
    // A free turn was spent now: the countdown starts again from the whole interval.
    void ResetReward();

private:
    void Mark(bool ready);

    static inline Handle<UI_DailyReward> _instance;
    Handle<GameObject> window_;
    bool play_ = false;
};

}  // namespace vantor
