#pragma once
// A match scene without the real shooter, HUD or online manager: test doubles stand behind
// the controller's links and record what it asks of them, and levels are built in code.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "match/BattleShotMarks.h"
#include "match/GameController.h"
#include "match/OpponentWaitPanel.h"
#include "online/OnlineMatch.h"
#include "online/TurnCountdown.h"
#include "platform/core/Core.h"
#include "profile/PlayerDataManager.h"
#include "profile/SecurePrefs.h"
#include "shooting/MatchShooter.h"
#include "targets/GameLevel.h"
#include "targets/ShootingTarget.h"

namespace vantor::test {

// Plays each shot through the same steps as the real shooter, with a scripted solution.
class ScriptedShooter final : public Component, public MatchShooter {
public:
    PlayerStatus currentStatus = PlayerStatus::Wait;
    bool clearWind = false;
    int resets = 0, aiAims = 0, firedCleared = 0;
    std::vector<std::string> onlineStatuses;

    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }

    PlayerStatus status() const override { return currentStatus; }
    bool useClearWind() const override { return clearWind; }
    void ResetPlayer() override {
        ++resets;
        onResetPlayer.Raise();
    }
    void AIAim() override { ++aiAims; }
    void SetOnlineStatus(std::string_view s) override {
        onlineStatuses.emplace_back(s);
        if (s == "LOADBULLET") currentStatus = PlayerStatus::LoadBullet;
    }
    void ClearFired() override { ++firedCleared; }

    // The reload step ends the shot on the shooter's next frame.
    void Update() override {
        if (currentStatus != PlayerStatus::LoadBullet) return;
        currentStatus = PlayerStatus::Wait;
        if (auto gc = GameController::instance()) gc->NextRound();
    }

    // Fire and launch: the bullet is now in the air.
    void BeginShot() {
        currentStatus = PlayerStatus::Fire;
        onFire.Raise(FireData{});
        currentStatus = PlayerStatus::BulletFly;
    }
    // The bullet reaches its last point, the hit is shown and the rifle reloads.
    void EndShot(const FireData& data) {
        auto gc = GameController::instance();
        if (gc) gc->Fired(data);
        currentStatus = PlayerStatus::ShowHitPos;
        currentStatus = PlayerStatus::LoadBullet;
        currentStatus = PlayerStatus::Wait;
        if (gc) gc->NextRound();
    }
    void Shoot(int ring) {
        BeginShot();
        FireData data;
        data.ring = ring;
        EndShot(data);
    }
};

class FakeRoom final : public Component, public OnlineMatch {
public:
    bool room = true, master = true, quit = false, verdicts = false;
    int turnNumber = 0;
    // Turns begun at this device's request; the turn number follows unless held.
    int turnsBegun = 0;
    bool holdTurnNumber = false;
    int disconnectNotes = 0;
    std::optional<Verdict> verdict;
    std::string wind;
    std::vector<std::pair<std::string, bool>> moves;
    std::map<std::string, std::string, std::less<>> properties;
    std::vector<std::pair<NetEventCode, std::string>> events;

    void Awake() override {
        OnlineMatch::Register(this, this);
    }
    void OnDestroy() override {
        OnlineMatch::Unregister(this);
    }
    void BeginTurn() override {
        ++turnsBegun;
        if (!holdTurnNumber) ++turnNumber;
    }
    bool opponentQuit() const override { return quit; }
    void SetPlayerDisconnect() override { ++disconnectNotes; }
    std::optional<Verdict> serverVerdict() const override { return verdict; }
    bool givesVerdicts() const override { return verdicts; }
    int readyMoves() const {
        int n = 0;
        for (const auto& m : moves) n += m.first == "READY" ? 1 : 0;
        return n;
    }
    bool inRoom() const override { return room; }
    bool isMasterClient() const override { return master; }
    int turn() const override { return turnNumber; }
    std::string windText() const override { return wind; }
    void SendMove(std::string_view move, bool finished) override { moves.emplace_back(std::string(move), finished); }
    void SetRoomProperty(std::string_view key, std::string_view value) override {
        properties[std::string(key)] = std::string(value);
    }
    std::string RoomProperty(std::string_view key) const override {
        auto it = properties.find(key);
        return it == properties.end() ? std::string() : it->second;
    }
    void RaiseEvent(NetEventCode code, std::string_view content) override { events.emplace_back(code, std::string(content)); }
};

class MarksRecorder final : public Component, public BattleShotMarks {
public:
    std::map<int, bool> mine, theirs;
    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }
    void SetMplayerData(int index, bool hit) override { mine[index] = hit; }
    void SetOplayerData(int index, bool hit) override { theirs[index] = hit; }
};

// The HUD's wait-for-opponent panel: whether it is up and with which notice.
class NoticeRecorder final : public Component, public OpponentWaitPanel {
public:
    bool shown = false;
    std::string text;
    int shows = 0;
    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }
    void ShowWaitNotice(std::string_view t) override {
        shown = true;
        text = std::string(t);
        ++shows;
    }
    void HideWaitNotice() override { shown = false; }
};

class CountdownRecorder final : public Component, public TurnCountdown {
public:
    std::vector<float> starts;
    void Awake() override { Register(this, this); }
    void OnDestroy() override { Unregister(this); }
    void startTimer(float from) override { starts.push_back(from); }
};

inline std::shared_ptr<GameLevel> MakeLevel(ShootingGameMode mode, std::array<int, 3> stars = {30, 60, 90},
                                            int bullets = 10) {
    auto level = std::make_shared<GameLevel>();
    level->m_gameMode = mode;
    level->starScores = stars;
    level->m_bulletLimit = bullets;
    level->m_isUnlock = true;
    return level;
}

inline Prefab ShooterTemplate() {
    return Prefab{"Shooter", [](Transform* parent) {
                      GameObject* go = GameObject::Create("Shooter");
                      if (parent) go->transform()->SetParent(parent, false);
                      go->AddComponent<ScriptedShooter>();
                      return go;
                  }};
}

// A fresh engine, profile and static match fields for every case.
class MatchTest : public ::testing::Test {
protected:
    void SetUp() override { Restart(); }
    void TearDown() override {
        ResetMatchFields();
        engine_.reset();
    }
    // A new process as far as the match is concerned: a fresh engine, store and profile.
    void Restart(std::unique_ptr<PreferenceStore> prefs = nullptr) {
        ResetMatchFields();
        engine_.reset();
        Engine::Options options;
        options.seed = 1234;
        options.prefs = std::move(prefs);
        engine_ = std::make_unique<Engine>(std::move(options));
        // As the boot does: the key belongs to this engine's store.
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
    }
    static void ResetMatchFields() {
        GameController::mPlayer.reset();
        GameController::oPlayer.reset();
        GameController::selectedLevel.reset();
        GameController::isfirsttime = false;
        GameController::Is2playerBattle = false;
        GameController::IsonlinebotBattle = false;
    }

    // A controller for `level` with the scripted shooter; the first frame has run.
    GameController* StartMatch(std::shared_ptr<GameLevel> level, bool withShooter = true) {
        GameController::selectedLevel = std::move(level);
        GameObject* go = GameObject::Create("GameController");
        go->SetActive(false);
        auto* gc = go->AddComponent<GameController>();
        if (withShooter) gc->playerController = ShooterTemplate();
        go->SetActive(true);
        Frame();
        return gc;
    }
    ScriptedShooter* shooter() const {
        return dynamic_cast<ScriptedShooter*>(MatchShooter::current());
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine_->Tick(kFrame);
    }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }

    Engine& engine() { return *engine_; }

    static constexpr double kFrame = 1.0 / 32;  // binary-exact, so clock sums are exact
    std::unique_ptr<Engine> engine_;
};

}  // namespace vantor::test
