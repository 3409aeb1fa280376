#pragma once
// The controller of one match scene (a single-player level or a battle). It builds the match
// record, places the local shooter and the level's target arrangement, runs the status
// machine Wait → Gaming → LevelComplete | LevelLose, settles a completed level (stars, bonus
// coins, best score, the next level's unlock), books every finished shot, passes the turn in
// battles and makes the wind of every shot. Screens follow it through its six events.
//
// The static match fields carry the menus' choices across the scene load into the match.
// Calls into the shooter, the battle HUD, the turn countdown and the online manager go
// through their links (MatchShooter, BattleShotMarks, OpponentWaitPanel, TurnCountdown,
// OnlineMatch); a link with nothing registered is skipped.
//
// Online battles: "READY" at creation and every 5 s until the first turn, which the master
// client begins once both are ready; a lost opponent or connection (or an opponent still not
// ready 30 s in) puts up the HUD's notice, and 10 s later the battle is decided, unless the
// lost side came back first (CancelDisconnect). Thread: main thread only.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "match/FireData.h"
#include "match/GamingData.h"
#include "match/MyGameType.h"
#include "match/ShootingGameMode.h"
#include "match/ShootingPlayer.h"
#include "match/ShootingWind.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Event.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "targets/ShootingTargetSetting.h"

namespace vantor {

class GameLevel;
class MatchShooter;

class GameController final : public Zarn_ComponentSingletonObject<GameController> {
public:
    enum class GameStatus { Wait = 0, Gaming = 1, LevelComplete = 2, LevelLose = 3 };
    // LevelComplete and LevelLose: nothing leaves them.
    static bool IsFinal(GameStatus s) { return s == GameStatus::LevelComplete || s == GameStatus::LevelLose; }

    // Where the live shooter stands, and the shots of one battle round.
    static constexpr Vector3 kShooterPosition{0, 1.37f, -0.16f};
    static constexpr int kShotsPerRound = 10;
    // The shooter's "no bottle left" shot index, which ends the round.
    static constexpr int kNoBottleLeft = 10;
    static constexpr float kBotTurnSeconds = 20;
    static constexpr int kBottlePoints = 5;
    // Online: "READY" goes again this often until the first turn begins; an opponent still not
    // ready this long after the scene loaded counts as lost; a loss is decided this long after
    // its notice went up.
    static constexpr float kReadyRepeatSeconds = 5;
    static constexpr float kReadyLimitSeconds = 30;
    static constexpr float kDisconnectGraceSeconds = 10;
    // Still in the room when the grace ends: the room server's verdict is due at the same
    // moment, so it is waited for this much longer before the match decides by itself.
    static constexpr float kServerVerdictWaitSeconds = 3;
    static constexpr float kVerdictPollSeconds = 0.1f;
    // The points a cut-short battle gives on top of the round's scores.
    static constexpr int kDisconnectPoints = 5;
    // The longest remote shot entry taken: a shot never breaks more than a handful of bottles.
    static constexpr std::size_t kMaxShotEntryLength = 256;
    static constexpr const char* kOpponentLostText = "Opponent Disconnected";
    static constexpr const char* kNetworkLostText = "Network Disconnected";

    // Static match fields: the menus' choices, alive across scene loads.
    static inline std::shared_ptr<ShootingPlayer> mPlayer;
    static inline std::shared_ptr<ShootingPlayer> oPlayer;
    static inline std::shared_ptr<GameLevel> selectedLevel;
    // Arsenal choices; the shooter takes them when set (items arrive with the arsenal).
    static inline Handle<GameObject> selectedGun;
    static inline Handle<GameObject> selectedBullet;
    static inline Handle<GameObject> selectedRedDot;
    static inline bool isfirsttime = false;
    static inline int imageIndex = 11;
    static inline bool Is2playerBattle = false;
    static inline bool IsonlinebotBattle = false;

    Event<Vector3, float> onWindUpdate;
    Event<GameStatus> onGameStatusChange;
    Event<int> onGetScore;
    Event<int> onBattleRoundUpdate;
    Event<std::shared_ptr<ShootingPlayer>> onPlayerChange;
    Event<int> onScoreupdate;
    MyGameType mygametype = MyGameType::TwoPlayer;
    Handle<GameObject> Leaf_partical;
    GameStatus gameStatus = GameStatus::Wait;
    // Scene-set fallback level, replaced by selectedLevel when that is set.
    std::shared_ptr<GameLevel> gameLevel;
    // The shooter template; at creation the live copy is made from it.
    Prefab playerController;
    std::vector<std::string> wind;
    bool isdiscconect = false;
    std::array<std::string, kShotsPerRound> _bulletdata{};
    std::vector<Handle<GameObject>> bottles;
    bool sendfinish = false;

    // Null when the scene has no level.
    GamingData* gamingData() const { return m_gamingData.get(); }
    bool haveWind() const;
    const std::optional<ShootingWind>& gameWind() const { return _gameWind; }
    void gameWind(std::optional<ShootingWind> value) { _gameWind = value; }
    ShootingTargetSetting* targetSetting() const { return m_targetSetting.get(); }
    // The live shooter placed at creation, if it is still there.
    MatchShooter* shooter() const;
    ShootingGameMode gameMode() const;

    void SetStatus(GameStatus setStatus);
    void ChangeBattlePlayer();
    void OnFire(const FireData& fireData);

    void UpdateWind();
    void OnlineUpdateWind(Vector3 dir, float intensity);

    void Fired(const FireData& data);
    void NextRound();
    // `showinfo` false: a bottle broken by the local shot joins the current entry. True: the
    // opponent's whole entry arrived from the network; it is checked (ValidRemoteEntry) and
    // anything unacceptable is booked as a miss, so both devices keep the same shot index.
    void OnAddRoundData(std::string_view name, bool showinfo);
    // "-1", or distinct ";"-separated names of bottles of this match that no other shot's entry
    // names (the room server's count of broken bottles), within kMaxShotEntryLength.
    bool ValidRemoteEntry(std::string_view entry) const;
    void OnUpdateRoundData(std::string_view round);
    void FindBottleandShoot(std::string_view name);
    void TimeOut();
    void SetPlayerWin();
    // The ten shot entries joined with ",".
    std::string RoundRecord() const;

    void OnEvent(int eventcode, std::string_view content, int senderid);

    // Online battles cut short. The online manager calls these: the opponent's player left the
    // room during the match; the lost player (or this device) came back within the grace period.
    void WinplayerAfterDisconnectOpponent();
    void CancelDisconnect();
    // Ends a battle cut short: the room server's verdict when it gave one, else the quit or
    // lost-connection rule. Nothing once the match has ended.
    void DisconnectPlayer();
    // A loss notice is up and its grace period is running.
    bool disconnectPending() const { return pendingDisconnect_ != 0; }
    // How the battle ended: played out, or cut short and settled by the room server's verdict
    // or by this device's own rule.
    enum class CutShort { No, ServerVerdict, OwnRule };
    CutShort cutShort() const { return cutShort_; }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Routine WaitforloadPlayer();
    Routine SendAgainReady();
    Routine WaitforDisconnect();
    // Every frame of an online battle in play: the first turn, the readiness limit, the loss check.
    void OnlineFrame();
    void DisableShooter();
    void TurnLeaves(float lx, float ly);
    void EndBattleRound();
    void MakeWind(Vector3 direction, float intensity);
    // The entry of the current battle shot, or nullptr when the index is outside the round.
    std::string* CurrentShotEntry();

    std::unique_ptr<GamingData> m_gamingData;
    Handle<Component> playerControllerLive_;
    std::optional<ShootingWind> _gameWind;
    Handle<ShootingTargetSetting> m_targetSetting;
    // The local contestant's shot of this turn is booked; a time-out before the next turn
    // must not book a second one.
    bool localShotBooked_ = false;
    // Online: a turn from 1 on has been given out on this device.
    bool turnGiven_ = false;
    float sceneLoadedAt_ = 0;
    bool readyLimitReached_ = false;
    // The master asked for the first turn at this time (negative: not yet).
    float firstTurnAskedAt_ = -1;
    RoutineId pendingDisconnect_ = 0;
    CutShort cutShort_ = CutShort::No;
};

}  // namespace vantor
