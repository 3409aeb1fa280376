/*
 * Closes a battle both on screen and in the profile. Show() counts the rounds each contestant won,
 * turns the two totals into an outcome, and from that picks the title, the highlight and the
 * coins. It books the statistics and gold itself, so each further call books them again. Two
 * routines run on after it returns: the coin count-up and the delayed advert. The bot flag feeds
 * the reward, so it has to be read before Show() clears it near the end.
 */
#include "screens/UI_Game_BattleCompleteUI.h"

#include <algorithm>
#include <string>

#include "framework/TweenOps.h"
#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/OnlineRoomLink.h"

namespace vantor {

namespace {

struct RewardRow {
    int win;
    int draw;
};
// Battles against the computer from the lobby pay half of what a bot or an online opponent does.
constexpr RewardRow kComputerReward{500, 250};
constexpr RewardRow kBotReward{1000, 500};
constexpr RewardRow kOnlineReward{1000, 500};

// Adds to `won` without clearing it, so the caller zeroes the counter first. A won round counts
// even where its trophy image is missing. The panel's three trophies are indexed by round, so
// kRoundCount must not exceed three.
void ShowTrophies(UI_Game_BattleCompleteUI::PlayerPanel& panel, const ShootingPlayer& player,
                  const std::shared_ptr<Sprite>& on, const std::shared_ptr<Sprite>& off, int& won) {
    for (int round = 0; round < ShootingPlayer::kRoundCount; ++round) {
        const bool win = player.GetRoundWin(round);
        if (win) ++won;
        if (Image* trophy = panel.trophies[static_cast<std::size_t>(round)].get()) {
            // Without a sprite the trophy keeps its picture, and the tint alone still tells a won
            // round from the rest.
            if (const auto& s = win ? on : off) trophy->sprite(s);
            trophy->color(win ? Color::white() : Color{1, 1, 1, 0.45f});
        }
    }
}

}  // namespace

// A draw in Battle mode pays 500 with botBattle set and 250 without it; in OnlineBattle it pays
// 500 whatever botBattle says. Modes other than these two keep the zero row and pay nothing.
int UI_Game_BattleCompleteUI::Reward(ShootingGameMode mode, bool botBattle, bool twoPlayer, Outcome outcome) {
    if (twoPlayer || outcome == Outcome::Loss) return 0;
    RewardRow row{0, 0};
    if (mode == ShootingGameMode::OnlineBattle)
        row = kOnlineReward;
    else if (mode == ShootingGameMode::Battle)
        row = botBattle ? kBotReward : kComputerReward;
    return outcome == Outcome::Win ? row.win : row.draw;
}

void UI_Game_BattleCompleteUI::Show() {
    gameObject()->SetActive(true);
    const auto controller = GameController::instance();
    const ShootingGameMode mode = controller ? controller->gameMode() : ShootingGameMode::Battle;
    const bool twoPlayer = GameController::Is2playerBattle;
    // Blank players stand in for missing ones, so the code below can use both without null checks.
    auto me = GameController::mPlayer ? GameController::mPlayer : std::make_shared<ShootingPlayer>();
    auto other = GameController::oPlayer ? GameController::oPlayer : std::make_shared<ShootingPlayer>();
    PlayerDataManager& profile = PlayerDataManager::inter();

    wm_ = 0;
    wo_ = 0;
    ShowTrophies(mPlayerUI, *me, trophyOn, trophyOff, wm_);
    ShowTrophies(oPlayerUI, *other, trophyOn, trophyOff, wo_);
    if (Text* t = mPlayerUI.name.get()) t->text(me->playerName);
    if (Text* t = oPlayerUI.name.get()) t->text(other->playerName);
    if (Image* icon = mPlayerUI.icon.get())
        if (avatarIcon)
            if (auto s = avatarIcon(profile.ProfileId())) icon->sprite(std::move(s));
    if (Image* icon = oPlayerUI.icon.get())
        if (other->playerIcon) icon->sprite(other->playerIcon);

    // The opponent's leaving is told once, on the screen of the battle it ended.
    bool disconnected = false;
    if (OnlineRoomLink* room = OnlineRoomLink::current()) {
        disconnected = room->Isplayerdisconnect();
        if (disconnected) room->ClearPlayerDisconnect();
    }
    if (Text* t = DisconnectText.get()) t->gameObject()->SetActive(disconnected);

    if (Text* t = scoreText.get()) t->text(std::to_string(wm_) + ":" + std::to_string(wo_));
    // Switched on at each call because a draw hides both further down.
    if (RectTransform* f = flash.get()) f->gameObject()->SetActive(true);
    if (RectTransform* w = winUI.get()) w->gameObject()->SetActive(true);
    // Emptied here because CountTo() runs only for a reward above 0; an old amount would otherwise
    // stay on show after a loss.
    if (Text* t = BonusText.get()) t->text("");

    if (!twoPlayer) profile.TotalbattlePlayed(profile.TotalbattlePlayed() + 1);

    // Judged from mPlayer's side: 2:1 is a win, 1:1 a draw and 0:2 a loss.
    const Outcome outcome = wm_ > wo_ ? Outcome::Win : (wm_ == wo_ ? Outcome::Draw : Outcome::Loss);
    const int reward = Reward(mode, GameController::IsonlinebotBattle, twoPlayer, outcome);
    std::string title;
    switch (outcome) {
        case Outcome::Win:
            PlaceHighlight(mPlayerUI);
            title = twoPlayer ? me->playerName + " WIN!" : "YOU WIN!";
            if (!twoPlayer) profile.TotalbattleComplete(profile.TotalbattleComplete() + 1);
            if (GameObject* fx = win_animation.get()) fx->SetActive(true);
            break;
        case Outcome::Draw:
            title = "MATCH DRAW!";
            if (RectTransform* f = flash.get()) f->gameObject()->SetActive(false);
            if (RectTransform* w = winUI.get()) w->gameObject()->SetActive(false);
            break;
        case Outcome::Loss:
            PlaceHighlight(oPlayerUI);
            title = twoPlayer ? other->playerName + " WIN!" : "YOU LOSE!";
            break;
    }
    if (Text* t = titleText.get()) {
        t->text(title);
        t->transform()->localScale({1, 1, 1});
        TweenOps::PunchScale(t->transform(), {0.25f, 0.25f, 0}, 0.3f, 4);
    }
    if (reward > 0) {
        profile.gold(profile.gold() + reward);
        StartCoroutine(CountTo(reward));
        if (Zarn_AudioManager* audio = Zarn_AudioManager::inter()) audio->Play("coin");
    }

    // The battle is over: the next match is set up afresh by whoever starts it.
    GameController::IsonlinebotBattle = false;
    if (OnlineRoomLink* room = OnlineRoomLink::current()) room->LeaveRoom();
    StartCoroutine(ShowAds());
}

void UI_Game_BattleCompleteUI::PlaceHighlight(const PlayerPanel& over) {
    const RectTransform* target = over.root.get();
    if (!target) return;
    const Vector3 at = target->transform()->position();
    if (RectTransform* f = flash.get()) f->transform()->position(at);
    if (RectTransform* w = winUI.get()) w->transform()->position(at);
}

// Works from elapsed time, not from frames: a target of 500 reads +250 after half a second at any
// frame rate. The last step writes the target itself, so rounding down can't leave the display
// short. BonusText is fetched anew each frame, as it may go away while the routine waits.
Routine UI_Game_BattleCompleteUI::CountTo(int target) {
    const float start = engine().time().time();
    for (;;) {
        const float t = engine().time().time() - start;
        Text* bonus = BonusText.get();
        if (t >= kCountSeconds) {
            if (bonus) bonus->text("+" + std::to_string(target));
            co_return;
        }
        if (bonus) bonus->text("+" + std::to_string(static_cast<int>(static_cast<float>(target) * t / kCountSeconds)));
        co_await WaitForFrame{};
    }
}

Routine UI_Game_BattleCompleteUI::ShowAds() {
    // At 1.5 seconds the advert comes half a second after the one-second count-up ends. The link
    // is looked up only after the wait, so none is shown if it has gone by then.
    co_await WaitForSeconds{kAdvertDelay};
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
}

}  // namespace vantor
