#include "screens/UI_RankUP.h"

#include <algorithm>
#include <limits>
#include <string>

#include "framework/Zarn_AudioManager.h"
#include "platform/core/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/LeaderboardLink.h"
#include "screens/UI_MainTopUI.h"

namespace vantor {

int UI_RankUP::Amount() {
    const long long owed = static_cast<long long>(std::max(0, PlayerDataManager::inter().rankUpRewards())) * kReward;
    return static_cast<int>(std::min<long long>(owed, std::numeric_limits<int>::max()));
}

void UI_RankUP::Awake() {
    RankUpLink::Register(this, this);
    ShowRank();
}

void UI_RankUP::Start() { ShowRank(); }

void UI_RankUP::OnDestroy() { RankUpLink::Unregister(this); }

void UI_RankUP::ShowRank() {
    const int rank = PlayerDataManager::inter().Rank();
    if (Text* t = rankText.get()) t->text(std::to_string(rank));
    if (Image* badge = rankIcon.get(); badge && !rankIcons.empty()) {
        const std::size_t at = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(rank, 1)) - 1, 0,
                                                      rankIcons.size() - 1);
        if (rankIcons[at]) badge->sprite(rankIcons[at]);
    }
}

void UI_RankUP::OnEnable() {
    ShowRank();
    StartCountUp();
    if (BgaudioClip)
        if (Zarn_AudioManager* audio = Zarn_AudioManager::inter()) audio->Play(BgaudioClip, false, false);
    // The statistics come from the profile; a rank-up has no level score of its own.
    if (LeaderboardLink* board = LeaderboardLink::current()) board->UpdateScore(0);
}

void UI_RankUP::OnDisable() {
    countUp_ = 0;  // the object's routines end with it
    if (Animator* pulse = claimAnimator.get()) pulse->SetBool(kPlayParameter, false);
}

void UI_RankUP::StartCountUp() {
    if (countUp_) StopCoroutine(countUp_);
    if (Animator* pulse = claimAnimator.get()) pulse->SetBool(kPlayParameter, false);
    counting_ = Amount();
    countUp_ = StartCoroutine(CountUp(counting_));
}

Routine UI_RankUP::CountUp(int target) {
    float timer = 0;
    // A duration of 0 or less shows the whole amount at once.
    while (timer < duration) {
        const float t = timer / duration;
        if (Text* amount = AmountText.get()) amount->text("+" + std::to_string(static_cast<int>(target * t)));
        co_await WaitForFrame{};
        timer += engine().time().deltaTime();
    }
    if (Text* amount = AmountText.get()) amount->text("+" + std::to_string(target));
    if (Animator* pulse = claimAnimator.get()) pulse->SetBool(kPlayParameter, true);
    co_await WaitForSeconds{kAdvertDelay};
    countUp_ = 0;
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
}

void UI_RankUP::ShowRankUp() {
    if (!gameObject()->activeSelf()) {
        gameObject()->SetActive(true);  // OnEnable does the rest
        return;
    }
    // Open already: a further rank-up raises the rank and the amount shown.
    ShowRank();
    if (Amount() != counting_ && isActiveAndEnabled()) StartCountUp();
}

void UI_RankUP::claim() {
    PlayerDataManager::inter().ClaimRankUpRewards(kReward);
    // Closed before the top bar refreshes: a rank-up the refresh brings opens it again.
    gameObject()->SetActive(false);
    if (UI_MainTopUI* top = UI_MainTopUI::instance.get()) top->Refresh();
}

}  // namespace vantor
