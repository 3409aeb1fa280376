/*
 * Sets up one match scene and drives its status, turns and online losses. Awake makes the shooter,
 * the match record and the targets; the first Update then leaves Wait, and status changes go
 * through SetStatus, which settles a completed match before announcing it. ChangeBattlePlayer
 * picks the contestant for the next shot, by alternation locally and by the room's turn number
 * online. In an online battle OnlineFrame turns a loss into a notice and starts WaitforDisconnect,
 * which ends in DisconnectPlayer unless CancelDisconnect stops it. A null m_gamingData means no
 * level was found, and the match methods check for it first.
 */
#include "match/GameController.h"

#include <spdlog/spdlog.h>

#include "match/OpponentWaitPanel.h"
#include "online/OnlineMatch.h"
#include "online/TurnCountdown.h"
#include "platform/core/Engine.h"
#include "profile/PlayerDataManager.h"
#include "shooting/MatchShooter.h"
#include "targets/GameLevel.h"
#include "targets/ShootingTargetSetting.h"

namespace vantor {

namespace {

// The shooter component in a freshly made copy of the shooter template.
Component* FindShooter(GameObject* root) {
    // Depth first: the object's own components are tried before its children, so the shooter
    // nearest the root on the first matching branch wins. Null when the whole tree has none.
    for (const auto& c : root->components())
        if (dynamic_cast<MatchShooter*>(c.get())) return c.get();
    for (std::size_t i = 0; i < root->transform()->childCount(); ++i)
        if (Component* c = FindShooter(root->transform()->GetChild(i)->gameObject())) return c;
    return nullptr;
}

}  // namespace

// The handle is resolved on each call, so the result can be null and callers test it. The stored
// type is Component, hence the cast.
MatchShooter* GameController::shooter() const {
    Component* live = playerControllerLive_.get();
    return live ? dynamic_cast<MatchShooter*>(live) : nullptr;
}

ShootingGameMode GameController::gameMode() const {
    return gameLevel ? gameLevel->gameMode() : ShootingGameMode::Bullet;
}

// Needs both a level that allows wind and a wind already set for the shot.
bool GameController::haveWind() const { return gameLevel && gameLevel->haveWind() && _gameWind.has_value(); }

// The shooter is made before the level check, so it exists even in a scene that stays idle. The
// contestants must exist before ChangeBattlePlayer, which hands one of them the turn.
void GameController::Awake() {
    Zarn_ComponentSingletonObject<GameController>::Awake();

    if (playerController) {
        GameObject* copy = Instantiate(playerController);
        copy->transform()->position(kShooterPosition);
        playerControllerLive_ = Handle<Component>(FindShooter(copy));
        if (MatchShooter* s = shooter())
            s->onFire.Subscribe(Handle<Object>(this), [this](const FireData& data) { OnFire(data); });
        else
            spdlog::error("GameController: the shooter template '{}' has no shooter", playerController.name);
    }

    // The menu's choice replaces the scene's own level; without a choice the scene's level stays.
    if (selectedLevel) gameLevel = selectedLevel;
    if (!gameLevel) {
        spdlog::warn("GameController: no level chosen and none set in the scene; the match stays idle");
        return;
    }
    // Must come before ChangeBattlePlayer below, which returns at once without a record.
    m_gamingData = std::make_unique<GamingData>(gameLevel);
    gameLevel->LoadData();

    if (const Prefab& arrangement = gameLevel->targetSetting()) {
        GameObject* copy = Instantiate(arrangement);
        // The arrangement stands halfway to the target distance: 25 gives z = 12.5. The cast comes
        // before the product, so an odd distance keeps its half.
        copy->transform()->position({0, 0, static_cast<float>(gameLevel->targetDistance()) * 0.5f});
        m_targetSetting = Handle<ShootingTargetSetting>(copy->GetComponent<ShootingTargetSetting>());
    }

    const ShootingGameMode mode = gameMode();
    if (!IsSinglePlayer(mode)) {
        // A battle scene opened without the lobby still needs two contestants.
        if (!mPlayer) mPlayer = std::make_shared<ShootingPlayer>();
        if (!oPlayer) oPlayer = std::make_shared<ShootingPlayer>();
    }
    if (mode == ShootingGameMode::OnlineBattle) {
        // The 30-second readiness limit in OnlineFrame counts from here.
        sceneLoadedAt_ = engine().time().time();
        wind.clear();
        if (OnlineMatch* online = OnlineMatch::current()) {
            const std::string text = online->windText();
            std::size_t start = 0;
            // Cuts the text at each colon and keeps empty pieces, so positions hold: "a::b" gives
            // "a", "" and "b". Text without a colon becomes a single entry.
            for (;;) {
                const std::size_t at = text.find(':', start);
                wind.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
                if (at == std::string::npos) break;
                start = at + 1;
            }
            online->SendMove("READY", false);
        }
        mPlayer->isready = true;
        // The first "READY" has just gone out above, so this routine waits before it sends
        // another.
        StartCoroutine(SendAgainReady());
        ChangeBattlePlayer();
    } else if (mode == ShootingGameMode::Battle) {
        ChangeBattlePlayer();
    }
}

// "0" marks a shot not booked yet: OnAddRoundData overwrites it and OnUpdateRoundData skips it.
// The bottles collected here are the ones remote shot entries are checked against by name.
void GameController::Start() {
    bottles.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("bottle")) bottles.emplace_back(go);
    _bulletdata.fill("0");
}

void GameController::Update() {
    if (!m_gamingData) return;
    switch (gameStatus) {
        // Wait lasts until the first Update. SetStatus stamps the start time, so a timed level
        // does not count the loading before it.
        case GameStatus::Wait:
            SetStatus(GameStatus::Gaming);
            UpdateWind();
            break;
        case GameStatus::Gaming:
            if (gameMode() == ShootingGameMode::TimeGame) {
                m_gamingData->gameTimeFloat = engine().time().time() - m_gamingData->gamingStartTime;
                const MatchShooter* s = shooter();
                // Time running out while the player has no control ends the level only once
                // control is back. A missing shooter counts as in control, so the level can still
                // end.
                const bool inControl = !s || s->isPlayerControlStatus();
                // Whole seconds played: a 30-second level ends at 30.0 s, not at 29.0 s.
                if (gameLevel->timeLimit() - m_gamingData->gameTime() <= 0 && inControl)
                    SetStatus(GameStatus::LevelLose);
            } else if (gameMode() == ShootingGameMode::OnlineBattle) {
                OnlineFrame();
            }
            break;
        case GameStatus::LevelComplete:
        case GameStatus::LevelLose:
            break;
    }
}

// The order matters: settle the result, store the status, flush the profile, then raise the event,
// so listeners find the stars and gold already in place. LevelLose pays nothing and unlocks
// nothing.
void GameController::SetStatus(GameStatus setStatus) {
    if (!m_gamingData) return;
    // A match ends once: a second ending would pay and count again.
    if (IsFinal(gameStatus)) {
        spdlog::warn("GameController: the match has already ended; status {} ignored", static_cast<int>(setStatus));
        return;
    }
    GamingData& data = *m_gamingData;
    PlayerDataManager& profile = PlayerDataManager::inter();
    if (setStatus == GameStatus::LevelComplete) {
        if (MatchShooter* s = shooter()) s->ResetPlayer();
        if (IsSinglePlayer(gameMode())) {
            const int score = data.gameScore;
            // Read before SetStar below, so the comparisons see the stars held before this match.
            // A medal total grows only when the stars earned differ from these: with 1 stored,
            // earning 3 adds a gold; with 3 stored, it does not.
            const int stored = gameLevel->starCount();
            // Tested from the highest grade down, because a score that reaches three stars also
            // reaches the lower thresholds.
            if (score >= gameLevel->GetStarScore(3)) {
                data.starLevel = 3;
                data.bounsGold = 300;
                if (stored != 3) profile.TotalgoldComplete(profile.TotalgoldComplete() + 1);
            } else if (score >= gameLevel->GetStarScore(2)) {
                data.starLevel = 2;
                data.bounsGold = 200;
                if (stored != 2) profile.TotalsilverComplete(profile.TotalsilverComplete() + 1);
            } else if (score >= gameLevel->GetStarScore(1)) {
                data.starLevel = 1;
                data.bounsGold = 100;
                if (stored != 1) profile.TotalbronzeComplete(profile.TotalbronzeComplete() + 1);
            }
            gameLevel->SetStar(data.starLevel);
            gameLevel->UnlockNextLevel();
        } else if (mPlayer && mPlayer->isWin) {
            profile.winCount(profile.winCount() + 1);
            data.bounsGold = 0;
        }
        profile.gold(profile.gold() + data.bounsGold);
        data.isNewBestScore = gameLevel->SetBestScore(data.gameScore);
    } else if (setStatus == GameStatus::Gaming) {
        data.gamingStartTime = engine().time().time();
    }
    // Set before the event, so a listener that calls SetStatus again after a final status is
    // refused by the check above.
    gameStatus = setStatus;
    // The level's progress and the coins must survive the app being killed on the result screen.
    if (IsFinal(setStatus)) profile.Flush();
    onGameStatusChange.Raise(setStatus);
}

// Opens a new turn: chooses the contestant, starts the bot clock where one applies, lets the
// computer aim for oPlayer and announces the change.
void GameController::ChangeBattlePlayer() {
    if (!m_gamingData) return;
    // A decided battle passes no turn: no computer aim, no countdown.
    if (IsFinal(gameStatus)) return;
    GamingData& data = *m_gamingData;
    const bool hadPlayer = data.currentPlayer != nullptr;
    // A new turn has no booked shot yet. Left true, it would make TimeOut ignore a local player
    // who never fires.
    localShotBooked_ = false;
    if (gameMode() != ShootingGameMode::OnlineBattle) {
        // With nobody set, mPlayer starts; after that the two alternate.
        data.currentPlayer = !hadPlayer || data.currentPlayer == oPlayer ? mPlayer : oPlayer;
    } else {
        const OnlineMatch* online = OnlineMatch::current();
        const int turn = online ? online->turn() : 0;
        const bool master = online && online->isMasterClient();
        if (turn == 0) {
            if (!hadPlayer) data.currentPlayer = mPlayer;
        } else {
            // The scene set a placeholder contestant for turn 0, so "no current player yet"
            // cannot tell the first real turn: whether a turn was given out before does.
            const bool first = !turnGiven_;
            turnGiven_ = true;
            // Odd turns belong to the master client, even ones to the other device. On turn 3 the
            // master picks mPlayer and the other device oPlayer, so both mean the same person.
            if (turn % 2 == 1) {
                data.currentPlayer = master ? mPlayer : oPlayer;
                // True only on the device that is not the master, for the first turn given out
                // there. It delays the opponent's aim and the announcement through
                // WaitforloadPlayer.
                isfirsttime = !master && first;
            } else {
                data.currentPlayer = master ? oPlayer : mPlayer;
                isfirsttime = false;
            }
        }
    }

    // The local countdown stands in for the turn manager's clock against a bot only; a flag
    // left over from an earlier bot battle must not time out an online or two-player one.
    if (IsonlinebotBattle && gameMode() == ShootingGameMode::Battle && !Is2playerBattle)
        if (TurnCountdown* countdown = TurnCountdown::current()) countdown->startTimer(kBotTurnSeconds);

    MatchShooter* s = shooter();
    if (data.currentPlayer == oPlayer) {
        if (gameMode() == ShootingGameMode::OnlineBattle) {
            if (!isfirsttime) {
                if (s) s->AIAim();
            } else {
                StartCoroutine(WaitforloadPlayer());
            }
        } else if (!Is2playerBattle) {
            if (s) s->AIAim();
        }
    }
    if (s) s->ClearFired();
    // On the delayed first turn WaitforloadPlayer raises this event itself; raising it here too
    // would announce the turn twice.
    if (!isfirsttime) onPlayerChange.Raise(data.currentPlayer);
}

Routine GameController::WaitforloadPlayer() {
    co_await WaitForSeconds{0.2f};
    // The turn may have passed on during the wait, so the contestant is checked again before the
    // computer aims.
    if (!m_gamingData || m_gamingData->currentPlayer != oPlayer) co_return;
    if (!Is2playerBattle)
        if (MatchShooter* s = shooter()) s->AIAim();
    onPlayerChange.Raise(m_gamingData->currentPlayer);
}

// Counts shots as they are fired. NextRound compares the count with the level's bullet limit: with
// a limit of 5, the fifth shot is the last.
void GameController::OnFire(const FireData&) {
    if (m_gamingData) ++m_gamingData->fireCount;
}

void GameController::DisableShooter() {
    if (Component* live = playerControllerLive_.get()) live->enabled(false);
}

void GameController::OnEvent(int eventcode, std::string_view content, int senderid) {
    // A late event from a match that has ended, or reaching a scene of another kind, is dropped.
    if (!m_gamingData || gameMode() != ShootingGameMode::OnlineBattle || IsFinal(gameStatus) || !oPlayer) return;
    spdlog::info("received event: {} - {} - {}", eventcode, senderid, content);
}

// Repeats until a turn has begun or the match has ended. With no online link the turn counts as 0,
// so the loop keeps waiting without sending.
Routine GameController::SendAgainReady() {
    for (;;) {
        const OnlineMatch* online = OnlineMatch::current();
        spdlog::info("I am Ready and turn: {}", online ? online->turn() : 0);
        co_await WaitForSeconds{kReadyRepeatSeconds};
        // Looked up again because the link may have changed during the wait.
        OnlineMatch* now = OnlineMatch::current();
        if ((now ? now->turn() : 0) != 0 || IsFinal(gameStatus)) co_return;
        spdlog::info("Send Move to opponent");
        if (now) now->SendMove("READY", false);
    }
}

// Asks for the first turn, applies the readiness limit, then handles a loss. isdiscconect is a
// request: it stays set until the notice can be shown, and is cleared then.
void GameController::OnlineFrame() {
    OnlineMatch* online = OnlineMatch::current();
    const bool inRoom = online && online->inRoom();
    const bool firstTurnPending = !online || online->turn() == 0;
    const float now = engine().time().time();

    if (inRoom && online->isMasterClient() && online->turn() == 0 && mPlayer && mPlayer->isready && oPlayer &&
        oPlayer->isready) {
        // The turn number comes back from the room a little later; one request per second
        // keeps a slow reply from beginning turn 2 as well.
        if (firstTurnAskedAt_ < 0 || now - firstTurnAskedAt_ >= 1) {
            firstTurnAskedAt_ = now;
            spdlog::info("Begin Turn");
            if (OnlineMatch* online = OnlineMatch::current()) online->BeginTurn();
        }
    }

    // An opponent that never says it is ready would strand both players at turn 0.
    if (firstTurnPending && !readyLimitReached_ && oPlayer && !oPlayer->isready &&
        now - sceneLoadedAt_ >= kReadyLimitSeconds) {
        // Lets the limit fire once. Without it, a cleared flag would be raised again on the next
        // frame while the opponent is still not ready.
        readyLimitReached_ = true;
        spdlog::warn("GameController: the opponent is not ready after {} s; taken as lost", kReadyLimitSeconds);
        isdiscconect = true;
    }

    if (!inRoom)
        isdiscconect = true;
    else if (!isdiscconect)
        return;
    MatchShooter* s = shooter();
    if (!s) return;
    const bool opponentsTurn = m_gamingData->currentPlayer && m_gamingData->currentPlayer == oPlayer;
    const PlayerStatus st = s->status();
    const bool localShotShowing = st == PlayerStatus::ToAim || st == PlayerStatus::Aim || st == PlayerStatus::Fire ||
                                  st == PlayerStatus::BulletFly || st == PlayerStatus::ShowHitPos;
    // The flag stays set on this return, so the following frames try again until the local shot is
    // over. On the opponent's turn there is nothing to wait for.
    if (!opponentsTurn && localShotShowing) return;  // the shot finishes first
    isdiscconect = false;
    if (OpponentWaitPanel* panel = OpponentWaitPanel::current())
        panel->ShowWaitNotice(inRoom ? kOpponentLostText : kNetworkLostText);
    // Out of the room the flag comes back every frame; one grace period decides the match.
    if (pendingDisconnect_ == 0) pendingDisconnect_ = StartCoroutine(WaitforDisconnect());
}

// The decision falls 10 s after the notice, or up to about 3 s later when a verdict is still
// expected. CancelDisconnect can stop the routine at its waits.
Routine GameController::WaitforDisconnect() {
    co_await WaitForSeconds{kDisconnectGraceSeconds};
    // Both sides should show the server's verdict; a device still in the room gives it a moment
    // to arrive (its grace started when the server noticed, a frame or a round trip earlier or
    // later than ours).
    const float giveUpAt = engine().time().time() + kServerVerdictWaitSeconds;
    for (;;) {
        const OnlineMatch* online = OnlineMatch::current();
        // Waiting ends early once no verdict can be expected or one has arrived.
        if (!online || !online->givesVerdicts() || !online->inRoom() || online->serverVerdict()) break;
        if (engine().time().time() >= giveUpAt) break;
        co_await WaitForSeconds{kVerdictPollSeconds};
    }
    // Cleared before the battle is decided, so listeners to the final status no longer see a
    // pending loss.
    pendingDisconnect_ = 0;
    DisconnectPlayer();
}

void GameController::WinplayerAfterDisconnectOpponent() {
    if (!m_gamingData || gameMode() != ShootingGameMode::OnlineBattle) return;
    // Only raises the request; OnlineFrame shows the notice and starts the grace period. A round
    // already played out has moved roundCount to 1, so a later departure changes nothing.
    if (m_gamingData->roundCount == 0 && gameStatus != GameStatus::LevelComplete) isdiscconect = true;
}

void GameController::CancelDisconnect() {
    if (!m_gamingData || IsFinal(gameStatus)) return;
    // Also drops a loss that was flagged but not yet shown. If this device is still out of the
    // room, OnlineFrame raises it again on the next frame.
    isdiscconect = false;
    if (pendingDisconnect_ != 0) {
        StopCoroutine(pendingDisconnect_);
        pendingDisconnect_ = 0;
    }
    if (OpponentWaitPanel* panel = OpponentWaitPanel::current()) panel->HideWaitNotice();
    spdlog::info("GameController: the lost side is back; the battle goes on");
}

// Takes the first rule that applies: the server's verdict, then the opponent's quitting, then the
// scores so far.
void GameController::DisconnectPlayer() {
    if (!m_gamingData || IsFinal(gameStatus)) return;
    GamingData& match = *m_gamingData;
    const int r = match.roundCount;
    OnlineMatch* online = OnlineMatch::current();
    if (online) online->SetPlayerDisconnect();
    auto score = [r](const std::shared_ptr<ShootingPlayer>& p) {
        const ShootingPlayer::RoundData* d = p ? p->GetRoundData(r) : nullptr;
        return d ? d->score : 0;
    };
    // Both scores are read before any points are given, so the comparison below uses them as
    // played.
    const int m = score(mPlayer);
    const int o = score(oPlayer);
    auto give = [r](const std::shared_ptr<ShootingPlayer>& p, int points, bool win) {
        if (!p) return;
        p->SetRoundScore(r, points);
        if (win) p->SetRoundWin(r);
    };

    if (const auto verdict = online ? online->serverVerdict() : std::nullopt) {
        // Both devices show what the room server decided, whatever each saw locally.
        spdlog::info("server verdict {}:{}", verdict->mineScore, verdict->opponentScore);
        cutShort_ = CutShort::ServerVerdict;
        if (mPlayer) mPlayer->SetTotalRoundScore(r, verdict->mineScore);
        if (oPlayer) oPlayer->SetTotalRoundScore(r, verdict->opponentScore);
        // Equal scores mark both as winners: 15:15 gives two round wins, 20:15 only the local one.
        give(mPlayer, 0, verdict->mineScore >= verdict->opponentScore);
        give(oPlayer, 0, verdict->opponentScore >= verdict->mineScore);
    } else if (online && online->opponentQuit()) {
        cutShort_ = CutShort::OwnRule;
        spdlog::info("Yes i quit");
        give(mPlayer, kDisconnectPoints, true);
        give(oPlayer, 0, false);
    } else {
        cutShort_ = CutShort::OwnRule;
        spdlog::info("Disconnect issue");
        // setFireCount rises after each finished shot, so the scores decide from five shots on. At
        // 6 shots and 15:10 the leader gets 5 points and the round; at 3 shots, or level at 15:15,
        // both get them.
        if (match.setFireCount >= 5 && m != o) {
            give(mPlayer, m > o ? kDisconnectPoints : 0, m > o);
            give(oPlayer, o > m ? kDisconnectPoints : 0, o > m);
        } else {
            give(mPlayer, kDisconnectPoints, true);
            give(oPlayer, kDisconnectPoints, true);
        }
    }
    // Must follow the round wins set above and precede SetStatus, which reads isWin to count the
    // victory.
    SetPlayerWin();
    SetStatus(GameStatus::LevelComplete);
    DisableShooter();
    onBattleRoundUpdate.Raise(r);
}

}  // namespace vantor
