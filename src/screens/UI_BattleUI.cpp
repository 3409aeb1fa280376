/*
 * Runs the battle tab: it draws the stage reached and starts a battle by one of three routes. The
 * two-player route fills GameController's static fields and loads the scene directly. The computer
 * route is a state machine in which Update decides when to move on and SetStatus does the work of
 * entering a state. The online route hands the search to OnlineLobby and arms a deadline that
 * Update watches, falling back to a bot. The last two share the matching screen, whose opponent
 * picture becomes the opponent's, and the bot and computer battles both end in the loadAsync
 * coroutine.
 */
#include "screens/UI_BattleUI.h"

#include <spdlog/spdlog.h>

#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "match/ShootingPlayer.h"
#include "online/OnlineLobby.h"
#include "platform/core/Core.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/AvatarManager.h"
#include "screens/UI_Battle_MatchPlayerUI.h"
#include "screens/UI_NointernetFound.h"
#include "screens/widgets/GUI_Button.h"
#include "screens/widgets/GUI_Materials.h"
#include "targets/BattleStageManager.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

namespace vantor {

void UI_BattleUI::Awake() {
    Zarn_ComponentSingletonObject<UI_BattleUI>::Awake();
    MenuScreenLink::Register(UIType::Battle, this, this);
    BattleLobbyLink::Register(this, this);
}

// Undoes both registrations made in Awake, so neither link is left pointing at a destroyed screen.
void UI_BattleUI::OnDestroy() {
    MenuScreenLink::Unregister(UIType::Battle, this);
    BattleLobbyLink::Unregister(this);
}

void UI_BattleUI::Show() { gameObject()->SetActive(true); }

void UI_BattleUI::Hide() {
    Zarn_ComponentSingletonObject<UI_BattleUI>::Hide();
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get()) screen->gameObject()->SetActive(false);
}

void UI_BattleUI::Start() {
    // The star placed in the scene becomes entry 0 and must be in the list before ShowStage runs,
    // which then makes copies only for the stars beyond it.
    if (GameObject* first = star.get()) stars.emplace_back(first);
    if (GUI_Button* b = cancelConnectButton.get()) b->SetNewListener([this](GameObject* go) { cancelConnectButton_OnClick(go); });
    if (GUI_Button* b = battleButton.get()) b->SetNewListener([this](GameObject* go) { BattleButton_OnClick(go); });
    if (GUI_Button* b = offlinebattleButton.get()) b->SetNewListener([this](GameObject* go) { offlineBattleButton_OnClick(go); });
    if (GUI_Button* b = onlinebattleButton.get()) b->SetNewListener([this](GameObject* go) { OnlineBattle_click(go); });
    ShowStage();
    PlayerDataManager& profile = PlayerDataManager::inter();
    // Brings the remembered win count level with the current one, and writes it only when the two
    // differ.
    if (profile.winCount() != profile.preWinCount()) profile.preWinCount(profile.winCount());
}

void UI_BattleUI::OnEnable() {
    // The lobby has music of its own while it is the tab on show.
    if (BgaudioClip) Zarn_AudioManager::inter()->Play(BgaudioClip, true, false);
}

// GetStage picks the stage for the win count and reports through startCount how far into it the
// player is. With no list or no stage the tab keeps whatever it was showing.
void UI_BattleUI::ShowStage() {
    const BattleStageManager* ladder = battleStageManager.get();
    int startCount = 0;
    const BattleStage::Stage* stage = ladder ? ladder->GetStage(PlayerDataManager::inter().winCount(), startCount) : nullptr;
    if (!stage) return;
    // One more than the reported count, so at least one star is lit at a count of 0. With
    // startCount 1 and a stage of 3 stars, n is 2: stars 0 and 1 are lit and star 2 is grey.
    const int n = startCount + 1;
    if (Image* image = stageImage.get(); image && stage->icon()) image->sprite(stage->icon());
    // A stage does not lead back to its tier, so the tier is found by comparing addresses. This
    // works only while GetStage returns a pointer into these same lists, not to a copy.
    if (Text* name = stageNameText.get())
        for (const BattleStage& tier : ladder->m_battleStages)
            for (const BattleStage::Stage& s : tier.m_stages)
                if (&s == stage) name->text(tier.m_name.ToString());
    Text* count = starCountText.get();
    if (count) count->text("X" + std::to_string(n));
    // A stage with a star count of 0 has no fixed row of stars: it shows a single star and the
    // number, so startCount 4 reads "X5".
    if (stage->starCount() == 0) {
        if (count) count->gameObject()->SetActive(true);
        for (const Handle<GameObject>& s : stars)
            if (GameObject* go = s.get()) go->SetActive(false);
        if (GameObject* first = star.get()) first->SetActive(true);  // the one star "X n" counts
        return;
    }
    if (count) count->gameObject()->SetActive(false);
    for (int i = 0; i < stage->starCount(); ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        // Makes a star when the list is too short or the object behind the entry is gone. An
        // existing slot is refilled in place so list positions keep matching star numbers.
        if (k >= stars.size() || !stars[k]) {
            // Without a factory or a parent no further star can be made, so the row ends here.
            if (!starCopy || !starRoot) break;
            GameObject* copy = Instantiate(starCopy, starRoot.get());
            if (k >= stars.size()) stars.emplace_back(copy);
            else stars[k] = copy;
        }
        GameObject* go = stars[k].get();
        go->SetActive(true);
        auto* grey = go->GetComponent<GUI_Materials>();
        if (!grey) grey = go->AddComponent<GUI_Materials>();
        if (i < n)
            grey->CancelGrayShader();
        else
            grey->SetGrayShader();
    }
}

// Empty entries are dropped before the draw, so they neither come up nor skew the odds. The upper
// bound of Range is exclusive: 3 filled entries give an index of 0, 1 or 2.
std::shared_ptr<GameLevel> UI_BattleUI::DrawLevel() {
    std::vector<std::shared_ptr<GameLevel>> filled;
    for (const auto& level : gameLevel)
        if (level) filled.push_back(level);
    if (filled.empty()) return nullptr;
    return filled[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(filled.size())))];
}

std::string UI_BattleUI::LoadLevelname() {
    // Holds pointers into `levels` to avoid copying the names; they stay valid because the list is
    // not changed before the return.
    std::vector<const std::string*> filled;
    for (const std::string& name : levels)
        if (!name.empty()) filled.push_back(&name);
    if (filled.empty()) return kFallbackScene;
    return *filled[static_cast<std::size_t>(engine().random().Range(0, static_cast<int>(filled.size())))];
}

std::shared_ptr<ShootingPlayer> UI_BattleUI::Contestant(const std::string& name) {
    auto player = std::make_shared<ShootingPlayer>();
    player->playerName = name;
    return player;
}

// Takes the sprite and tint from the matching screen at the moment of the call. Call it before
// anything shuffles that picture again, or the opponent in the match will differ from the one the
// player saw.
std::shared_ptr<ShootingPlayer> UI_BattleUI::ShownOpponent() {
    auto opponent = std::make_shared<ShootingPlayer>();
    if (levelManager) opponent->SetRandomName(levelManager->aiNames, engine().random());
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get())
        if (const Image* shown = screen->OPlayerIcon()) {
            opponent->playerIcon = shown->sprite();
            opponent->Profilecolor = shown->color();
        }
    return opponent;
}

void UI_BattleUI::ShowMatchScreen() {
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get()) screen->gameObject()->SetActive(true);
}

void UI_BattleUI::StopMusic() { Zarn_AudioManager::inter()->StopMusice(); }

void UI_BattleUI::offlineBattleButton_OnClick(GameObject*) {
    // Disarms the online deadline, so an earlier search cannot bring in a bot while this battle
    // loads.
    connectlimit = 0;
    if (AdvertLink* ads = AdvertLink::current()) ads->ShowInterstitial();
    GameController::selectedLevel = DrawLevel();
    IsOffline2playerBattle = true;
    GameController::mPlayer = Contestant(kFirstPlayerName);
    auto second = Contestant(kSecondPlayerName);
    // The second player gets one of the avatars 0 to 4; if the manager or that avatar is missing,
    // the picture stays at its default.
    if (const AvatarManager* avatars = AvatarManager::inter())
        if (const AvatarData* avatar = avatars->Avatar(engine().random().Range(0, kDeviceOpponentAvatars))) {
            second->playerIcon = avatar->icon;
            second->Profilecolor = avatar->value;
        }
    GameController::oPlayer = std::move(second);
    GameController::Is2playerBattle = true;
    GameController::IsonlinebotBattle = false;
    // All of GameController's match fields are set before this call, so they are in place for the
    // scene being loaded. This route uses neither the matching screen nor the status steps.
    engine().scenes().LoadScene(LoadLevelname());
    StopMusic();
}

void UI_BattleUI::BattleButton_OnClick(GameObject*) {
    connectlimit = 0;
    const OnlineLobby* online = OnlineLobby::current();
    // Being offline is only logged here, since the opponent is the computer and the battle goes
    // ahead.
    if (!online || !online->internetReachable()) spdlog::info("{}", kNoNetworkLog);
    GameController::selectedLevel = DrawLevel();
    // Only sets the first state; Update carries the sequence on from the next frame.
    SetStatus(BattleStatus::Login);
    StopMusic();
}

// Same start as BattleButton_OnClick, except that no level is drawn: GameController::selectedLevel
// keeps the value it already has.
void UI_BattleUI::LevelIcon_OnClick(GameObject*) {
    connectlimit = 0;
    const OnlineLobby* online = OnlineLobby::current();
    if (!online || !online->internetReachable()) spdlog::info("{}", kNoNetworkLog);
    SetStatus(BattleStatus::Login);
    StopMusic();
}

// Wait is a state in which Update's switch does nothing, so the sequence stops advancing.
void UI_BattleUI::cancelConnectButton_OnClick(GameObject*) { SetStatus(BattleStatus::Wait); }

void UI_BattleUI::OnlineBattle_click(GameObject*) {
    OnlineLobby* online = OnlineLobby::current();
    if (!online || !online->internetReachable()) {
        spdlog::info("{}", kNoNetworkLog);
        if (UI_NointernetFound* error = NoErrorUI.get()) error->Show(kNoInternetText);
        return;
    }
    PlayerDataManager& profile = PlayerDataManager::inter();
    // A balance of exactly 500 is enough. The coins are only checked here; they leave the profile
    // when the matching screen runs ShowAnim.
    if (profile.gold() < kOnlineStake) {
        if (UI_NointernetFound* error = NoErrorUI.get()) error->Show(kNoCoinText);
        return;
    }
    // Any value above 0 arms the search deadline in Update, which counts from ConnectTimeNote.
    ++connectlimit;
    UI_Battle_MatchPlayerUI* screen = matchUI.get();
    // Opening the screen runs its OnEnable, which clears the previous search's matched flag, stake
    // and clock, so it has to come before the calls that fill the screen.
    ShowMatchScreen();
    if (screen) screen->Matching();
    waitMatchTime = engine().random().Range(5.0f, 10.0f);
    // The lobby is given the screen before it starts to connect or join.
    online->SetMatchUI(screen, screen);
    GameController::mPlayer = Contestant(profile.ProfileName());
    if (screen) screen->SetMPlayerData(GameController::mPlayer.get());
    ConnectTimeNote = engine().time().time();
    online->SetBackgroundTimeout(0.2f);
    if (online->isConnected())
        online->JoinRoomAndStartGame();
    else
        online->ConnectRealtime();
}

void UI_BattleUI::ConnectOnlineBattleWithBot() {
    // The online manager got there first: its opponent is on screen and its load under way.
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get(); screen && screen->isMatched()) return;
    // Set here rather than through the Matched state, because SetStatus(Matched) would clear this
    // flag and build a second opponent.
    GameController::IsonlinebotBattle = true;
    GameController::Is2playerBattle = false;
    GameController::selectedLevel = DrawLevel();
    GameController::mPlayer = Contestant(PlayerDataManager::inter().ProfileName());
    // Built before Matched is called, while the picture is still the one on screen; the same
    // opponent's name is then written beside it.
    GameController::oPlayer = ShownOpponent();
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get()) {
        screen->SetOPlayerData(*GameController::oPlayer);
        // Takes the stake, at most once for each opening of the screen.
        screen->ShowAnim();
        screen->Matched();
    }
    if (OnlineLobby* online = OnlineLobby::current()) online->LeaveRoom();
    // Jumps straight to LoadScene, skipping the one-second Matched pause and InitData.
    SetStatus(BattleStatus::LoadScene);
    StopMusic();
}

void UI_BattleUI::Update() {
    const float now = engine().time().time();
    // Checked apart from the status switch, because the online route leaves `status` alone while
    // it searches.
    if (connectlimit > 0 && now - ConnectTimeNote > kOnlineSearchSeconds) {
        const OnlineLobby* online = OnlineLobby::current();
        // The bot steps in only if the lobby is missing, unconnected or not in a room. A player
        // already in a room is left to the online manager.
        if (!online || !online->isConnected() || !online->inRoom()) ConnectOnlineBattleWithBot();
        // Cleared whichever way the check went, so one search triggers this at most once.
        connectlimit = 0;
    }
    switch (status) {
        // Each case makes at most one transition, so a state lasts at least until the next frame.
        // With a drawn wait of 2.5 s, Matched comes at about 2.5 s, LoadScene just after 3.5 s and
        // the load itself at about 6.5 s.
        case BattleStatus::Login:
            SetStatus(BattleStatus::Connected);
            ShowMatchScreen();
            break;
        case BattleStatus::Connected:
            SetStatus(BattleStatus::MatchPlayer);
            break;
        case BattleStatus::MatchPlayer:
            matchTime = now - statusChangeTiemNote;
            if (matchTime >= waitMatchTime) {
                SetStatus(BattleStatus::Matched);
                // The opponent took the picture on screen: it must stay the one shown.
                break;
            }
            // A one in five chance on each frame (0 to 4, hit on 2), which makes the opponent's
            // picture flicker irregularly.
            if (engine().random().Range(0, 5) == 2)
                if (UI_Battle_MatchPlayerUI* screen = matchUI.get()) screen->RandomOplayer();
            break;
        case BattleStatus::Matched:
            if (now - statusChangeTiemNote >= kMatchedSeconds) SetStatus(BattleStatus::InitData);
            break;
        case BattleStatus::InitData:
            SetStatus(BattleStatus::LoadScene);
            break;
        case BattleStatus::Wait:
        case BattleStatus::LoadScene:
            break;
    }
}

// Carries out the entry work of a state and restarts its clock; the durations in Update are
// measured from this time. Calling it again with the current state repeats that work, so LoadScene
// must be entered once per battle.
void UI_BattleUI::SetStatus(BattleStatus setStatus) {
    statusChangeTiemNote = engine().time().time();
    UI_Battle_MatchPlayerUI* screen = matchUI.get();
    switch (setStatus) {
        case BattleStatus::MatchPlayer:
            ShowMatchScreen();
            if (screen) screen->Matching();
            waitMatchTime = engine().random().Range(0.0f, 5.0f);
            GameController::mPlayer = Contestant(PlayerDataManager::inter().ProfileName());
            if (screen) {
                // Must come before HideCoin, because it switches the coin groups back on.
                screen->SetMPlayerData(GameController::mPlayer.get());
                screen->HideCoin();  // no stake against the computer
            }
            break;
        case BattleStatus::Matched:
            // Fixed before the screen is told of the match, so the name shown and the one carried
            // into the battle come from the same object.
            GameController::oPlayer = ShownOpponent();
            GameController::Is2playerBattle = IsOffline2playerBattle;
            // The computer on this device, not a bot standing in for an online player.
            GameController::IsonlinebotBattle = false;
            if (screen) {
                screen->SetOPlayerData(*GameController::oPlayer);
                screen->Matched();
            }
            break;
        case BattleStatus::LoadScene:
            StartCoroutine(loadAsync(LoadLevelname()));
            break;
        default:
            break;
    }
    status = setStatus;
}

// The name is taken by value so that it lives in the coroutine's own frame; a reference to the
// caller's temporary would dangle after the first wait.
Routine UI_BattleUI::loadAsync(std::string levelName) {
    co_await WaitForSeconds{kLoadDelaySeconds};
    // From here cancelling is blocked; during the delay above it is still possible.
    if (UI_Battle_MatchPlayerUI* screen = matchUI.get()) screen->LoadingStarted();
    auto loading = engine().scenes().LoadSceneAsync(levelName);
    while (loading && !loading->isDone()) {
        spdlog::debug("loading progress: {}", loading->progress());
        co_await WaitForFrame{};
    }
    spdlog::debug("load done");
}

}  // namespace vantor
