// The shot-by-shot bookkeeping of the game controller: booking finished shots, ending the
// level or the battle round, the online shot records and the replay of the remote shots.
#include <spdlog/spdlog.h>

#include <algorithm>

#include "match/BattleShotMarks.h"
#include "match/GameController.h"
#include "online/OnlineMatch.h"
#include "platform/core/Engine.h"
#include "platform/core/TextSplit.h"
#include "profile/PlayerDataManager.h"
#include "shooting/MatchShooter.h"
#include "targets/GameLevel.h"
#include "targets/ShootingTarget.h"

namespace vantor {

namespace {

void AddHits(int hits) {
    PlayerDataManager& profile = PlayerDataManager::inter();
    profile.TotalhitsComplete(profile.TotalhitsComplete() + hits);
}

bool IsShotInProgress(PlayerStatus s) {
    return s == PlayerStatus::Fire || s == PlayerStatus::BulletFly || s == PlayerStatus::ShowHitPos ||
           s == PlayerStatus::LoadBullet;
}

}  // namespace

std::string* GameController::CurrentShotEntry() {
    if (!m_gamingData) return nullptr;
    const int index = m_gamingData->setFireCount;
    if (index < 0 || index >= kShotsPerRound) return nullptr;
    return &_bulletdata[static_cast<std::size_t>(index)];
}

std::string GameController::RoundRecord() const {
    std::string record;
    for (std::size_t i = 0; i < _bulletdata.size(); ++i) {
        if (i > 0) record += ',';
        record += _bulletdata[i];
    }
    return record;
}

void GameController::Fired(const FireData& data) {
    if (!m_gamingData) return;
    GamingData& match = *m_gamingData;
    const int ring = data.ring;
    const std::shared_ptr<ShootingPlayer>& current = match.currentPlayer;
    switch (gameMode()) {
        case ShootingGameMode::Bullet:
        case ShootingGameMode::TimeGame:
            match.gameScore += ring;
            if (ring > 0) AddHits(1);
            break;
        case ShootingGameMode::Battle:
            if (current) current->SetRoundScore(match.roundCount, ring);
            if (current && current == mPlayer && ring > 0 && !Is2playerBattle) AddHits(ring / 5);
            onScoreupdate.Raise(ring);
            break;
        case ShootingGameMode::OnlineBattle: {
            // The opponent's shot is played out here too, for the eye: its points, the room's
            // round record and the move come from the opponent's own record, not from our replay.
            if (current != mPlayer) break;
            const std::string record = RoundRecord();
            if (ring > 0) AddHits(ring / 5);
            OnUpdateRoundData(record);
            OnlineMatch* online = OnlineMatch::current();
            if (online) online->SetRoomProperty("Round", record);
            if (current) current->SetRoundScore(match.roundCount, ring);
            const std::string* entry = CurrentShotEntry();
            if (online) online->SendMove("+Move " + (entry ? *entry : std::string("-1")), false);
            break;
        }
    }
    if (current && current == mPlayer) localShotBooked_ = true;
    onGetScore.Raise(ring);
}

void GameController::NextRound() {
    if (!m_gamingData) return;
    // Nothing follows the end of a match: no wind, no turn, no second ending.
    if (IsFinal(gameStatus)) return;
    GamingData& match = *m_gamingData;
    if (IsSinglePlayer(gameMode())) {
        const int score = match.gameScore;
        if (gameMode() == ShootingGameMode::Bullet && match.fireCount >= gameLevel->bulletLimit()) {
            SetStatus(score >= gameLevel->GetStarScore(1) ? GameStatus::LevelComplete : GameStatus::LevelLose);
            DisableShooter();
            ++match.roundCount;
            return;
        }
        if (score >= gameLevel->GetStarScore(3)) {
            SetStatus(GameStatus::LevelComplete);
            DisableShooter();
        } else {
            UpdateWind();
        }
        ++match.roundCount;
        return;
    }

    if (match.setFireCount >= 0 && match.setFireCount < kShotsPerRound - 1)
        ++match.setFireCount;
    else
        EndBattleRound();
    UpdateWind();
    if (gameMode() != ShootingGameMode::OnlineBattle) ChangeBattlePlayer();
    // FINISH ends a shot this device made in this turn. The end of the opponent's shot can
    // come after the next turn, ours, has begun (its record and FINISH arrive together after
    // a rejoin): finishing then would skip our turn without a shot.
    if (sendfinish) {
        sendfinish = false;
    } else if (match.currentPlayer && match.currentPlayer == mPlayer && localShotBooked_) {
        if (OnlineMatch* online = OnlineMatch::current()) online->SendMove("FINISH", true);
    }
}

void GameController::EndBattleRound() {
    GamingData& match = *m_gamingData;
    match.setFireCount = 0;
    const int round = match.roundCount;
    const int m = mPlayer && mPlayer->GetRoundData(round) ? mPlayer->GetRoundData(round)->score : 0;
    const int o = oPlayer && oPlayer->GetRoundData(round) ? oPlayer->GetRoundData(round)->score : 0;
    if (m >= o && mPlayer) mPlayer->SetRoundWin(round);
    if (o >= m && oPlayer) oPlayer->SetRoundWin(round);
    // Every battle ends with its first round.
    SetPlayerWin();
    SetStatus(GameStatus::LevelComplete);
    DisableShooter();
    onBattleRoundUpdate.Raise(round);
    spdlog::info("Round Count: {}", round);
    if (match.roundCount <= 1) ++match.roundCount;
}

void GameController::SetPlayerWin() {
    int wm = 0, wo = 0;
    for (int r = 0; r < ShootingPlayer::kRoundCount; ++r) {
        if (mPlayer && mPlayer->GetRoundWin(r)) ++wm;
        if (oPlayer && oPlayer->GetRoundWin(r)) ++wo;
    }
    if (mPlayer && wm >= wo) mPlayer->isWin = true;
    if (oPlayer && wo >= wm) oPlayer->isWin = true;
}

bool GameController::ValidRemoteEntry(std::string_view entry) const {
    if (entry == "-1") return true;
    if (entry.empty() || entry.size() > kMaxShotEntryLength || !m_gamingData) return false;
    // "Broken" means named by another shot's entry, as the room server counts it: this device's
    // replay of the opponent's shot breaks bottles on screen too, maybe the very ones the entry
    // names, and that must not refuse it.
    const int current = m_gamingData->setFireCount;
    const auto bookedEarlier = [&](std::string_view name) {
        for (int i = 0; i < kShotsPerRound; ++i) {
            if (i == current) continue;
            for (std::string_view booked : SplitText(_bulletdata[static_cast<std::size_t>(i)], ';'))
                if (booked == name) return true;
        }
        return false;
    };
    const auto names = SplitText(entry, ';');
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = names[i];
        if (name.empty() || name == "0" || name == "-1") return false;
        for (std::size_t j = 0; j < i; ++j)
            if (names[j] == name) return false;
        bool exists = false;
        for (const Handle<GameObject>& bottle : bottles) {
            const GameObject* go = bottle.get();
            if (go && go->name() == name && go->GetComponent<ShootingTarget>()) {
                exists = true;
                break;
            }
        }
        if (!exists || bookedEarlier(name)) return false;
    }
    return true;
}

void GameController::OnAddRoundData(std::string_view name, bool showinfo) {
    if (!m_gamingData || gameMode() != ShootingGameMode::OnlineBattle) return;
    if (!showinfo) {
        // Only this device's own shot writes its entry; the replay of the opponent's waits for theirs.
        if (m_gamingData->currentPlayer != mPlayer) return;
        if (std::string* entry = CurrentShotEntry()) {
            if (entry->empty() || *entry == "0")
                *entry = std::string(name);
            else
                *entry += ";" + std::string(name);
        }
        return;
    }

    // From the network: only the opponent's shot of a match still in play, with the opponent
    // and the shooter of this scene in place.
    if (IsFinal(gameStatus) || !oPlayer || !mPlayer || !shooter() || m_gamingData->currentPlayer != oPlayer) {
        spdlog::warn("GameController: a remote shot entry outside the opponent's turn is dropped");
        return;
    }
    std::string accepted(name);
    if (!ValidRemoteEntry(accepted)) {
        spdlog::warn("GameController: remote shot entry '{}' refused; booked as a miss",
                     accepted.substr(0, std::min<std::size_t>(accepted.size(), 64)));
        accepted = "-1";
    }
    if (std::string* entry = CurrentShotEntry()) *entry = accepted;

    int score = 0;
    if (accepted != "-1") {
        for (std::string_view part : SplitText(accepted, ';')) {
            FindBottleandShoot(part);
            score += kBottlePoints;
        }
    }
    OnlineMatch* online = OnlineMatch::current();
    const std::string round = online ? online->RoomProperty("Round") : std::string();
    OnUpdateRoundData(round);
    spdlog::info("round record: {}", round);
    if (m_gamingData->currentPlayer) m_gamingData->currentPlayer->SetRoundScore(m_gamingData->roundCount, score);
    onGetScore.Raise(score);
}

void GameController::OnUpdateRoundData(std::string_view round) {
    if (round.empty()) return;
    BattleShotMarks* marks = BattleShotMarks::current();
    if (!marks) return;
    const OnlineMatch* online = OnlineMatch::current();
    const bool master = online && online->isMasterClient();
    const auto entries = SplitText(round, ',');
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(kShotsPerRound); ++i) {
        const bool firstShooter = i % 2 == 0;
        const bool local = firstShooter == master;
        for (std::string_view part : SplitText(entries[i], ';')) {
            if (part == "0") continue;
            const bool hit = part != "-1";
            const int mark = static_cast<int>(i / 2);
            if (local)
                marks->SetMplayerData(mark, hit);
            else
                marks->SetOplayerData(mark, hit);
        }
    }
}

void GameController::FindBottleandShoot(std::string_view name) {
    for (const Handle<GameObject>& bottle : bottles) {
        GameObject* go = bottle.get();
        if (!go || !go->activeInHierarchy() || go->name() != name) continue;
        if (ShootingTarget* target = go->GetComponent<ShootingTarget>())
            target->BulletHit(go->transform()->position(), false);
        return;
    }
}

void GameController::TimeOut() {
    if (!m_gamingData || IsFinal(gameStatus)) return;
    const bool mine = m_gamingData->currentPlayer && m_gamingData->currentPlayer == mPlayer;
    const OnlineMatch* online = OnlineMatch::current();
    if (!mine) {
        if (online && online->inRoom()) sendfinish = true;
        return;
    }
    // A shot already on its way, or already booked for this turn, ends the turn itself.
    MatchShooter* s = shooter();
    if ((s && IsShotInProgress(s->status())) || localShotBooked_) return;
    OnAddRoundData("-1", false);
    Fired(FireData{});
    if (s) s->SetOnlineStatus("LOADBULLET");
    sendfinish = false;
}

}  // namespace vantor
