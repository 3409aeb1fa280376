#pragma once
// The battle tab of the main menu. Three ways into a battle:
//   - two players on this device: the battle loads at once, "PLAYER-1" against "PLAYER-2";
//   - against the computer: a short pretend search on the matching screen (Login, Connected,
//     MatchPlayer for 0-5 s, Matched for 1 s, InitData, LoadScene), then the battle loads
//     3 s later; no coins at stake;
//   - online: the online manager looks for a room; 10 s without one and the computer steps in
//     as a bot with the 500-coin stake taken (the online manager's own timers run alongside).
// Every battle started here sets both battle flags afresh, so nothing of an earlier match
// (a bot battle abandoned from the pause menu, say) leaks into the next one.
//
// The tab also shows the battle stage the player's wins have reached, with its stars.
// Missing pieces (no stage list, no stage for the win count, no advert controller, empty
// level or scene entries) are skipped. Thread: main thread only.
#include <memory>
#include <string>
#include <vector>

#include "framework/Zarn_ComponentSingletonObject.h"
#include "platform/core/AssetLibrary.h"
#include "platform/core/Assets.h"
#include "platform/core/Handle.h"
#include "online/OnlineLobby.h"
#include "platform/core/Routine.h"
#include "screens/widgets/MenuScreenLink.h"

namespace vantor {

class BattleStageManager;
class GameLevel;
class GameLevelManager;
class GUI_Button;
class Image;
class ShootingPlayer;
class Text;
class Transform;
class UI_Battle_MatchPlayerUI;
class UI_NointernetFound;

class UI_BattleUI final : public Zarn_ComponentSingletonObject<UI_BattleUI>, public MenuScreen, public BattleLobbyLink {
public:
    enum class BattleStatus { Wait = 0, Login = 1, Connected = 2, MatchPlayer = 3, Matched = 4, InitData = 5, LoadScene = 6 };

    static constexpr int kOnlineStake = 500;
    static constexpr float kOnlineSearchSeconds = 10;
    static constexpr float kMatchedSeconds = 1;
    static constexpr float kLoadDelaySeconds = 3;
    static constexpr int kDeviceOpponentAvatars = 5;
    static constexpr const char* kNoNetworkLog = "The network is not available,Please check your network settings！";
    static constexpr const char* kNoInternetText = "No Internet Connection Found";
    static constexpr const char* kNoCoinText = "Insufficient Coin Found!";
    static constexpr const char* kFirstPlayerName = "PLAYER-1";
    static constexpr const char* kSecondPlayerName = "PLAYER-2";
    static constexpr const char* kFallbackScene = "Scene01";

    // The battle scenes; a scene is drawn from the entries that are filled.
    std::vector<std::string> levels = std::vector<std::string>(4);
    GameLevelManager* levelManager = nullptr;
    Handle<UI_Battle_MatchPlayerUI> matchUI;
    Handle<UI_NointernetFound> NoErrorUI;
    Handle<GUI_Button> cancelConnectButton, battleButton, offlinebattleButton, onlinebattleButton;
    Handle<BattleStageManager> battleStageManager;
    BattleStatus status = BattleStatus::Wait;
    // The battle levels; a level is drawn from the entries that are set.
    std::vector<std::shared_ptr<GameLevel>> gameLevel = std::vector<std::shared_ptr<GameLevel>>(5);
    Handle<Image> stageImage;
    Handle<Text> starCountText;
    Handle<GameObject> star;
    // Makes one more star like `star` under `starRoot` (objects are made by factories here).
    Prefab starCopy;
    Handle<Transform> starRoot;
    std::vector<Handle<GameObject>> stars;
    bool IsOffline2playerBattle = false;
    float matchTime = 0;
    float waitMatchTime = 1;
    float statusChangeTiemNote = 0;
    float ConnectTimeNote = 0;
    std::shared_ptr<AudioClip> BgaudioClip;
    int connectlimit = 0;
    // The stage's tier name, shown over its picture.
    Handle<Text> stageNameText;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;
    void Update() override;

    void BattleButton_OnClick(GameObject* go);
    void offlineBattleButton_OnClick(GameObject* go);
    void OnlineBattle_click(GameObject* go);
    void cancelConnectButton_OnClick(GameObject* go);
    void LevelIcon_OnClick(GameObject* go);
    void SetStatus(BattleStatus setStatus);
    void ConnectOnlineBattleWithBot();
    Routine loadAsync(std::string levelName);
    // A scene drawn uniformly from the filled entries of `levels`; "Scene01" when none is.
    std::string LoadLevelname() override;

    void Show() override;
    // The base hide, then the matching screen closes too.
    void Hide() override;
    // A level drawn uniformly from the filled entries of `gameLevel`; nullptr when none is.
    std::shared_ptr<GameLevel> DrawLevel() override;

private:
    void ShowStage();
    // A contestant named `name`.
    static std::shared_ptr<ShootingPlayer> Contestant(const std::string& name);
    // A computer opponent with a bot's name and the picture the matching screen shows now.
    std::shared_ptr<ShootingPlayer> ShownOpponent();
    void ShowMatchScreen();
    void StopMusic();
};

}  // namespace vantor
