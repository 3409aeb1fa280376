#include "match/GameController.h"

#include <spdlog/spdlog.h>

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
    for (const auto& c : root->components())
        if (dynamic_cast<MatchShooter*>(c.get())) return c.get();
    for (std::size_t i = 0; i < root->transform()->childCount(); ++i)
        if (Component* c = FindShooter(root->transform()->GetChild(i)->gameObject())) return c;
    return nullptr;
}

}  // namespace

MatchShooter* GameController::shooter() const {
    Component* live = playerControllerLive_.get();
    return live ? dynamic_cast<MatchShooter*>(live) : nullptr;
}

ShootingGameMode GameController::gameMode() const {
    return gameLevel ? gameLevel->gameMode() : ShootingGameMode::Bullet;
}

bool GameController::haveWind() const { return gameLevel && gameLevel->haveWind() && _gameWind.has_value(); }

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

    if (selectedLevel) gameLevel = selectedLevel;
    if (!gameLevel) {
        spdlog::warn("GameController: no level chosen and none set in the scene; the match stays idle");
        return;
    }
    m_gamingData = std::make_unique<GamingData>(gameLevel);
    gameLevel->LoadData();

    if (const Prefab& arrangement = gameLevel->targetSetting()) {
        GameObject* copy = Instantiate(arrangement);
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
        wind.clear();
        if (OnlineMatch* online = OnlineMatch::current()) {
            const std::string text = online->windText();
            std::size_t start = 0;
            for (;;) {
                const std::size_t at = text.find(':', start);
                wind.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
                if (at == std::string::npos) break;
                start = at + 1;
            }
            online->SendMove("READY", false);
        }
        mPlayer->isready = true;
        ChangeBattlePlayer();
    } else if (mode == ShootingGameMode::Battle) {
        ChangeBattlePlayer();
    }
}

void GameController::Start() {
    bottles.clear();
    for (GameObject* go : GameObject::FindGameObjectsWithTag("bottle")) bottles.emplace_back(go);
    _bulletdata.fill("0");
}

void GameController::Update() {
    if (!m_gamingData) return;
    switch (gameStatus) {
        case GameStatus::Wait:
            SetStatus(GameStatus::Gaming);
            UpdateWind();
            break;
        case GameStatus::Gaming:
            if (gameMode() == ShootingGameMode::TimeGame) {
                m_gamingData->gameTimeFloat = engine().time().time() - m_gamingData->gamingStartTime;
                const MatchShooter* s = shooter();
                const bool inControl = !s || s->isPlayerControlStatus();
                // Whole seconds played: a 30-second level ends at 30.0 s, not at 29.0 s.
                if (gameLevel->timeLimit() - m_gamingData->gameTime() <= 0 && inControl)
                    SetStatus(GameStatus::LevelLose);
            }
            break;
        case GameStatus::LevelComplete:
        case GameStatus::LevelLose:
            break;
    }
}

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
            const int stored = gameLevel->starCount();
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
    gameStatus = setStatus;
    // The level's progress and the coins must survive the app being killed on the result screen.
    if (IsFinal(setStatus)) profile.Flush();
    onGameStatusChange.Raise(setStatus);
}

void GameController::ChangeBattlePlayer() {
    if (!m_gamingData) return;
    // A decided battle passes no turn: no computer aim, no countdown.
    if (IsFinal(gameStatus)) return;
    GamingData& data = *m_gamingData;
    const bool hadPlayer = data.currentPlayer != nullptr;
    localShotBooked_ = false;
    if (gameMode() != ShootingGameMode::OnlineBattle) {
        data.currentPlayer = !hadPlayer || data.currentPlayer == oPlayer ? mPlayer : oPlayer;
    } else {
        const OnlineMatch* online = OnlineMatch::current();
        const int turn = online ? online->turn() : 0;
        const bool master = online && online->isMasterClient();
        if (turn == 0) {
            if (!hadPlayer) data.currentPlayer = mPlayer;
        } else if (turn % 2 == 1) {
            if (master) {
                data.currentPlayer = mPlayer;
            } else {
                isfirsttime = !hadPlayer;
                data.currentPlayer = oPlayer;
            }
        } else {
            data.currentPlayer = master ? oPlayer : mPlayer;
        }
    }

    if (IsonlinebotBattle)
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
    if (!isfirsttime) onPlayerChange.Raise(data.currentPlayer);
}

Routine GameController::WaitforloadPlayer() {
    co_await WaitForSeconds{0.2f};
    if (!m_gamingData || m_gamingData->currentPlayer != oPlayer) co_return;
    if (!Is2playerBattle)
        if (MatchShooter* s = shooter()) s->AIAim();
    onPlayerChange.Raise(m_gamingData->currentPlayer);
}

void GameController::OnFire(const FireData&) {
    if (m_gamingData) ++m_gamingData->fireCount;
}

void GameController::DisableShooter() {
    if (Component* live = playerControllerLive_.get()) live->enabled(false);
}

void GameController::OnEvent(int eventcode, std::string_view content, int senderid) {
    spdlog::info("received event: {} - {} - {}", eventcode, senderid, content);
}

}  // namespace vantor
