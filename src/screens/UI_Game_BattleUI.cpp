/*
 * Keeps the battle bar in step with the match by two routes. Start() fills in names, avatars and
 * the opening banner once, then subscribes to the controller's round, turn and score events, which
 * drive the trophies, the banner and the shot marks. Update() polls the gaming data each frame for
 * the current round's scores and the turn flashes. Shot marks can also come in through the
 * BattleShotMarks interface, which the bar joins in Awake().
 */
#include "screens/UI_Game_BattleUI.h"

#include <string>

#include "framework/Zarn_TweenRuntime.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AvatarManager.h"
#include "screens/UI_Game_BattlePlayerUI.h"

namespace vantor {

namespace {
std::string RoundOf(const std::string& name) { return name + "'s Round"; }
}  // namespace

void UI_Game_BattleUI::Awake() { BattleShotMarks::Register(this, this); }
// Pairs with the registration in Awake(), so that shot marks are no longer sent to a destroyed
// bar.
void UI_Game_BattleUI::OnDestroy() { BattleShotMarks::Unregister(this); }

void UI_Game_BattleUI::Start() {
    instance = Handle<UI_Game_BattleUI>(this);
    if (currentPlayerFlash1) currentPlayerFlash1->enabled(true);
    if (currentPlayerFlash2) currentPlayerFlash2->enabled(false);
    auto gc = GameController::instance();
    if (gc) {
        const Handle<Object> self(this);
        gc->onBattleRoundUpdate.Subscribe(self, [this](int round) { OnRoundUpdate(round); });
        gc->onPlayerChange.Subscribe(self, [this](std::shared_ptr<ShootingPlayer> p) { OnPlayerChanger(p); });
        gc->onScoreupdate.Subscribe(self, [this](int score) { OnscoreUpdateUI(score); });
    }
    const auto& m = GameController::mPlayer;
    const auto& o = GameController::oPlayer;
    const bool twoPlayers = GameController::Is2playerBattle;
    if (m && mPlayerUI) {
        PlayerDataManager& profile = PlayerDataManager::inter();
        if (mPlayerUI->playerNameText)
            // A profile that was never named shows the contestant's own name.
            mPlayerUI->playerNameText->text(twoPlayers || profile.ProfileName().empty() ? m->playerName
                                                                                      : profile.ProfileName());
        const AvatarManager* catalogue = AvatarManager::inter();
        if (const AvatarData* avatar = catalogue ? catalogue->Avatar(profile.ProfileId()) : nullptr;
            avatar && mPlayerUI->playerIcon) {
            // The run's avatar list, with the tint the avatar is shown in everywhere.
            if (avatar->icon) mPlayerUI->playerIcon->sprite(avatar->icon);
            mPlayerUI->playerIcon->color(avatar->value);
        } else if (mPlayerUI->playerIcon && !avatars.empty()) {
            // An id outside the list falls back to the first picture: with 5 avatars, id 7 or -1
            // gives index 0. The branch has already checked that the list isn't empty, so index 0
            // exists.
            const int id = profile.ProfileId();
            const std::size_t index = id >= 0 && static_cast<std::size_t>(id) < avatars.size() ? id : 0;
            if (avatars[index]) mPlayerUI->playerIcon->sprite(avatars[index]);
        }
    }
    if (o && aiPlayerUI) {
        if (aiPlayerUI->playerNameText) aiPlayerUI->playerNameText->text(o->playerName);
        if (aiPlayerUI->playerIcon && o->playerIcon) aiPlayerUI->playerIcon->sprite(o->playerIcon);
    }
    std::string banner;
    const bool online = gc && gc->gameMode() == ShootingGameMode::OnlineBattle;
    if (online) {
        const OnlineMatch* room = OnlineMatch::current();
        banner = room && room->isMasterClient() ? "Your Round" : (m ? RoundOf(m->playerName) : "");
    } else {
        // With two players, "Your Round" wouldn't tell which of them is meant, so the banner names
        // the contestant.
        banner = twoPlayers && m ? RoundOf(m->playerName) : "Your Round";
    }
    if (roundText) roundText->text("");
    SetRoundText(banner);
}

void UI_Game_BattleUI::SetRoundText(const std::string& text) {
    if (roundText) roundText->text(text);
    if (FixroundText) FixroundText->text(text);
}

void UI_Game_BattleUI::Update() {
    auto gc = GameController::instance();
    const GamingData* data = gc ? gc->gamingData() : nullptr;
    if (!data) return;
    const int round = data->roundCount;
    auto show = [round](const std::shared_ptr<ShootingPlayer>& p, UI_Game_BattlePlayerUI* ui) {
        if (!p || !ui || !ui->scoreText) return;
        // A player with no record for this round yet is shown with a score of 0.
        const ShootingPlayer::RoundData* r = p->GetRoundData(round);
        ui->scoreText->text(std::to_string(r ? r->score : 0));
    };
    show(GameController::mPlayer, mPlayerUI.get());
    show(GameController::oPlayer, aiPlayerUI.get());
    // The first test keeps two null pointers from counting as a match. With no current player,
    // `mine` is false and the second flash is the one lit.
    const bool mine = data->currentPlayer && data->currentPlayer == GameController::mPlayer;
    if (currentPlayerFlash1) currentPlayerFlash1->enabled(mine);
    if (currentPlayerFlash2) currentPlayerFlash2->enabled(!mine);
}

// Whoever isn't mPlayer, a null player included, is treated as the opponent, so the banner takes
// oPlayer's name or goes empty without one.
void UI_Game_BattleUI::OnPlayerChanger(const std::shared_ptr<ShootingPlayer>& player) {
    const auto& m = GameController::mPlayer;
    const auto& o = GameController::oPlayer;
    std::string banner;
    if (player && player == m)
        banner = GameController::Is2playerBattle ? RoundOf(m->playerName) : "Your Round";
    else
        banner = o ? RoundOf(o->playerName) : "";
    SetRoundText(banner);
    if (roundText)
        if (auto* tween = roundText->gameObject()->GetComponent<Zarn_TweenRuntime>()) {
            // Stopped before it is played, so that a tween still running from the last turn starts
            // over for this one.
            tween->StopPlay();
            tween->Play();
        }
}

void UI_Game_BattleUI::OnscoreUpdateUI(int score) {
    auto gc = GameController::instance();
    const GamingData* data = gc ? gc->gamingData() : nullptr;
    if (!data) return;
    // Halving and cutting off the fraction gives two counts in a row the same mark: 0 and 1 give
    // mark 0, 2 and 3 give mark 1. With turns alternating, that is one shot for each side. The
    // side is taken from currentPlayer, so the event has to arrive before the turn passes on. A
    // score of 1 or more marks a hit, 0 a miss.
    const int mark = static_cast<int>(data->setFireCount * 0.5);
    const bool mine = data->currentPlayer && data->currentPlayer == GameController::mPlayer;
    UI_Game_BattlePlayerUI* side = mine ? mPlayerUI.get() : aiPlayerUI.get();
    if (side) side->SetBulletWin(mark, score >= 1);
}

// Each side is asked separately, so a round can light one trophy, both or neither. Trophies are
// only ever lit here, not put out.
void UI_Game_BattleUI::OnRoundUpdate(int round) {
    const auto& m = GameController::mPlayer;
    const auto& o = GameController::oPlayer;
    if (m && m->GetRoundWin(round) && mPlayerUI) mPlayerUI->SetRoundWin(round);
    if (o && o->GetRoundWin(round) && aiPlayerUI) aiPlayerUI->SetRoundWin(round);
}

// The index is already the place in this side's own row; it isn't halved as in OnscoreUpdateUI().
void UI_Game_BattleUI::SetMplayerData(int index, bool hit) {
    if (mPlayerUI) mPlayerUI->SetBulletWin(index, hit);
}

void UI_Game_BattleUI::SetOplayerData(int index, bool hit) {
    if (aiPlayerUI) aiPlayerUI->SetBulletWin(index, hit);
}

}  // namespace vantor
