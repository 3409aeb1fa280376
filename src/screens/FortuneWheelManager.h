#pragma once
// The fortune wheel window: one free spin per interval (the menu's UI_DailyReward keeps the
// countdown), a twelve-sector disc that turns at least five times and slows to rest over
// four seconds, the prize paid, the coin total counting up with a burst of coins.
//
// A spin is refused unless the free turn is available and no spin is running. Its prize is
// decided and stored (FortuneWheelPrizes::RecordPending) the moment it starts: closing the
// game during the spin pays it on the next start, and a window closed or torn down during
// the spin pays it at once. The window builds on an inactive object: set the fields, then
// activate. Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "profile/FortuneWheelPrizes.h"

namespace vantor {

class GameObject;
class GUI_Button;
class ParticleSystem;
class Text;

class FortuneWheelManager final : public Component {
public:
    static constexpr float kSpinSeconds = 4;
    static constexpr float kFullTurns = 1800;  // five clockwise turns, in degrees
    static constexpr float kCountSeconds = 0.5f;
    static constexpr float kCloseDelay = 5;
    static constexpr int kCoinBurst = 28;
    // (253, 147, 211) on the engine's 0..1 scale shows at full intensity: white, whole or faded.
    static constexpr Color kTurnReady{1, 1, 1, 1};
    static constexpr Color kTurnAway{1, 1, 1, 0.5f};

    bool _isStarted = false;
    Handle<ParticleSystem> coin_system;
    std::vector<float> _sectorsAngles;
    float _finalAngle = 0;
    float _startAngle = 0;
    float _currentLerpRotationTime = 0;
    Handle<GUI_Button> TurnButton;
    Handle<GUI_Button> closeButton;
    Handle<GameObject> Circle;
    Handle<Text> CurrentCoinsText;
    Handle<Text> RemainingTimeText;
    int CurrentCoinsAmount = 1000;
    int PreviousCoinsAmount = 0;
    std::shared_ptr<AudioClip> audioClip;  // the spin starting
    bool reward_animation_first = false;
    // Not in the window's first design: a tick per sector passing the pointer, the prize's jingle.
    std::shared_ptr<AudioClip> tickClip;
    std::shared_ptr<AudioClip> prizeClip;
    FortuneWheelPrizes prizes;
    // What the close button destroys: the window's root (this object when unset).
    Handle<GameObject> window;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Starts a spin; false (and nothing changes) without a free turn or while one runs.
    bool TurnWheel();
    void GiveAwardByAngle();
    void RewardCoins(int amount);
    Routine UpdateCoinsAmount();
    // Closes the window (not while a spin runs), after an interstitial advert.
    void Back();

    bool isSpinning() const { return _isStarted; }
    // The coins the running (or last) spin pays.
    int prizeOfThisSpin() const { return spinPrize_; }
    // The disc's z rotation in degrees as last set.
    float wheelAngle() const { return wheelAngle_; }
    // Whole degrees the disc comes to rest at for a final angle: 0, -30 ... -330.
    static int RestingAngle(float finalAngle);

private:
    void ShowTurnState(bool available);
    void SetWheelAngle(float degrees);
    // Ends a spin that cannot finish on screen: the prize is paid without the show.
    void Settle();

    int spinPrize_ = 0;
    bool pendingRecorded_ = false;
    float wheelAngle_ = 0;
    bool closing_ = false;
};

}  // namespace vantor
