#pragma once
// The rank-up panel: the new rank, the reward counting up from +0 to +1000 over `duration`
// seconds with a jingle, the leaderboards told of the new rank, and half a second after the
// count an interstitial advert when one is available. claim() pays the reward and closes the
// panel.
//
// The reward is the profile's: every rank-up leaves 1000 coins to claim there, so a second
// rank-up while the panel is open adds to the amount shown, and a reward left when the game
// closes is still waiting (the top bar opens the panel again). A claim pays what is waiting,
// once. Registered as the RankUpLink while it lives, active or not. Thread: main thread only.
#include <memory>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "screens/RankUpLink.h"

namespace vantor {

class Animator;
class Image;
class Text;

class UI_RankUP final : public Component, public RankUpLink {
public:
    static constexpr int kReward = 1000;
    static constexpr float kAdvertDelay = 0.5f;
    // The claim button's animator parameter: set once the count-up has ended.
    static constexpr const char* kPlayParameter = "play";

    Handle<Text> rankText;
    Handle<Text> AmountText;
    float duration = 1;
    std::shared_ptr<AudioClip> BgaudioClip;
    // The rank's badge: rankIcons[rank - 1], the last one beyond.
    Handle<Image> rankIcon;
    std::vector<std::shared_ptr<Sprite>> rankIcons;
    Handle<Animator> claimAnimator;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void claim();
    void ShowRankUp() override;

    // The coins the panel offers now.
    static int Amount();

private:
    void ShowRank();
    void StartCountUp();
    Routine CountUp(int target);

    RoutineId countUp_ = 0;
    int counting_ = 0;  // the target being counted to
};

}  // namespace vantor
