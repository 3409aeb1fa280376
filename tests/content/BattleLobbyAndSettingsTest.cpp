// The battle tab and the settings panel in the real menu, headless: the game's scene table
// and shipped data, taps in window pixels, and a saved profile that outlives a restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "GameSession.h"
#include "content/GameContent.h"
#include "content/SceneTable.h"
#include "framework/Zarn_AudioManager.h"
#include "match/GameController.h"
#include "online/OnlineLobby.h"
#include "platform/core/Core.h"
#include "platform/core/Resources.h"
#include "platform/prefs/SqlitePreferenceStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "profile/PlayerDataManager.h"
#include "screens/AdvertLink.h"
#include "screens/AvatarManager.h"
#include "screens/UI_BattleUI.h"
#include "screens/UI_Battle_MatchPlayerUI.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/UI_LoginPlayer.h"
#include "screens/UI_Setting.h"
#include "screens/UserDataLink.h"
#include "screens/widgets/GUI_Materials.h"
#include "shooting/ShootingPlayerController.h"
#include "support/TempDir.h"
#include "targets/GameLevel.h"
#include "targets/GameLevelManager.h"

using namespace vantor;

namespace {


// The online manager as the lobby sees it, scripted.
class FakeOnline final : public Component, public OnlineLobby {
public:
    // By default the internet is reachable but there is no connection and no room, which leads the
    // lobby to connect and later bring in a bot. Tests set connected and room to take the other
    // path.
    bool reachable = true, connected = false, room = false;
    int connects = 0, joins = 0, leaves = 0, guestLogins = 0;
    Component* matchOwner = nullptr;
    void Awake() override { OnlineLobby::Register(this, this); }
    bool internetReachable() const override { return reachable; }
    bool isConnected() const override { return connected; }
    bool inRoom() const override { return room; }
    // Only the owner is kept, as proof that the lobby handed over its match screen; the screen
    // pointer itself is ignored.
    void SetMatchUI(Component* owner, MatchingScreen*) override { matchOwner = owner; }
    void SetBackgroundTimeout(float) override {}
    void JoinRoomAndStartGame() override { ++joins; }
    // Counts the call but leaves connected false, so a search started this way stays without a
    // room until the lobby gives up.
    void ConnectRealtime() override { ++connects; }
    void LeaveRoom() override { ++leaves; }
    void GuestLogin() override { ++guestLogins; }
};

class FakeAds final : public Component, public AdvertLink {
public:
    int shown = 0;
    void Awake() override { AdvertLink::Register(this, this); }
    void ShowInterstitial() override { ++shown; }
};

// Reports a logged-in user, so that saving the settings has somewhere to upload to.
class FakeBackend final : public Component, public UserDataLink {
public:
    std::map<std::string, std::string> uploaded;
    int uploads = 0;
    void Awake() override { UserDataLink::Register(this, this); }
    bool isLoggedIn() const override { return true; }
    void UpdateUserData(const std::map<std::string, std::string>& data) override {
        // Each upload replaces the one before, so the map shows the last call and the counter
        // tells whether there were more.
        uploaded = data;
        ++uploads;
    }
};

struct LobbyTest : test::GameSession {
    void SetUp() override {
        GameSession::SetUp();
        Launch(11, true);
        // The rating prompt's countdown must not cover the screens under test.
        if (GameObject* rate = Active("RatePanel")) rate->SetActive(false);
    }
    // After a restart too.
    void Relaunch() {
        Launch(11, true);
        if (GameObject* rate = Active("RatePanel")) rate->SetActive(false);
    }
    // The game's online manager and advert controller outlive scene loads; so do their stand-ins.
    template <class T>
    T* Service(const char* name) {
        GameObject* go = GameObject::Create(name);
        engine->world().DontDestroyOnLoad(go);
        // The world owns the component; the returned pointer is borrowed for the rest of the
        // session.
        return go->AddComponent<T>();
    }
    // The index is zero-based and unchecked. It is the same number that names the avatar's button
    // in the settings grid and that the profile stores as its id.
    const AvatarData& avatar(int index) { return AvatarManager::inter()->AvatarList[static_cast<std::size_t>(index)]; }
};

// ---- Settings.

TEST_F(LobbyTest, SavingANameAndAvatarTrimsTheNameUploadsAndShowsOnTheTopBarAfterARestart) {
    // The backend has to be registered before Save is tapped, or the upload would have no receiver
    // to count it.
    auto* backend = Service<FakeBackend>("Backend");
    Tap("TopBar/SettingsButton");
    ASSERT_NE(Active("SettingsPanel"), nullptr);
    Tap("SettingsPanel/Panel/AvatarGrid/3");
    EXPECT_EQ(profile().ProfileId(), 0) << "a click only marks the choice";
    Tap("SettingsPanel/Panel/NameField");
    auto* field = Find("SettingsPanel/Panel/NameField")->GetComponent<InputField>();
    // Queued text goes to the focused field, so without focus the typing below would be lost and
    // the name check would fail for the wrong reason.
    ASSERT_TRUE(field->isFocused());
    // Clears the name already in the field, so the result is the typed text alone.
    field->text("");
    engine->input().QueueText("  Ace Shot  ");
    // One frame lets the field take the queued characters before Save reads them.
    Frames(1);
    Tap("SettingsPanel/Panel/SaveButton");

    EXPECT_EQ(Active("SettingsPanel"), nullptr) << "Save closes the panel";
    EXPECT_EQ(profile().ProfileName(), "Ace Shot");
    EXPECT_EQ(profile().ProfileId(), 3);
    EXPECT_EQ(TextOf("TopBar/Name/Text"), "Ace Shot");
    Image* top = Find("TopBar/AvatarFrame/Avatar")->GetComponent<Image>();
    ASSERT_TRUE(top->sprite());
    EXPECT_EQ(top->sprite()->name(), avatar(3).icon->name());
    EXPECT_EQ(top->color(), avatar(3).value);
    // Name and avatar travel in a single upload, not one each.
    EXPECT_EQ(backend->uploads, 1);
    EXPECT_EQ(backend->uploaded["PlayerName"], "Ace Shot");
    EXPECT_EQ(backend->uploaded["AvatarIndex"], "3");

    Relaunch();
    EXPECT_EQ(TextOf("TopBar/Name/Text"), "Ace Shot");
    // The image is looked up again because the relaunch built a new menu. Sprites are compared by
    // name here since the pictures are loaded anew.
    top = Find("TopBar/AvatarFrame/Avatar")->GetComponent<Image>();
    ASSERT_TRUE(top->sprite());
    EXPECT_EQ(top->sprite()->name(), avatar(3).icon->name());
    EXPECT_EQ(top->color(), avatar(3).value);
    Tap("TopBar/SettingsButton");
    EXPECT_EQ(Find("SettingsPanel/Panel/NameField")->GetComponent<InputField>()->text(), "Ace Shot");
}

TEST_F(LobbyTest, AnEmptyNameAndAnAvatarButtonThatNamesNoAvatarChangeNothing) {
    const std::string name = profile().ProfileName();
    ASSERT_FALSE(name.empty());
    Tap("TopBar/SettingsButton");
    // A button renamed by mistake: marked when clicked, never applied.
    GameObject* button = Find("SettingsPanel/Panel/AvatarGrid/5");
    // The panel works out the avatar from the clicked button's name, so a name without a number
    // leaves it nothing to apply.
    button->name("Avatar");
    Tap("SettingsPanel/Panel/AvatarGrid/Avatar");
    auto* setting = Find("SettingsPanel")->GetComponent<UI_Setting>();
    EXPECT_EQ(setting->imagename, "Avatar");
    Find("SettingsPanel/Panel/NameField")->GetComponent<InputField>()->text("");
    // Both inputs are unusable here, yet Save still closes the panel and the old name and avatar 0
    // stay.
    Tap("SettingsPanel/Panel/SaveButton");
    EXPECT_EQ(profile().ProfileId(), 0);
    EXPECT_EQ(profile().ProfileName(), name);
    EXPECT_EQ(Active("SettingsPanel"), nullptr);
}

TEST_F(LobbyTest, TheSoundSwitchShowsItsStateAndTheChoiceSurvivesARestart) {
    Tap("TopBar/SettingsButton");
    auto* setting = Find("SettingsPanel")->GetComponent<UI_Setting>();
    EXPECT_EQ(TextOf("SettingsPanel/Panel/SoundButton/CaptionArea/Caption"), "Sound On");
    // Entry 1 of the sound pictures stands for on and entry 0 for off.
    EXPECT_EQ(setting->soundImage->sprite(), setting->sound[1]);
    Tap("SettingsPanel/Panel/SoundButton");
    EXPECT_TRUE(Zarn_AudioManager::soundOff());
    EXPECT_EQ(TextOf("SettingsPanel/Panel/SoundButton/CaptionArea/Caption"), "Sound Off");
    // Makes sure the off picture exists, because two missing sprites would compare equal and pass
    // the next check.
    ASSERT_TRUE(setting->sound[0]);
    EXPECT_EQ(setting->soundImage->sprite(), setting->sound[0]);
    EXPECT_EQ(TextOf("SettingsPanel/Panel/MusicButton/CaptionArea/Caption"), "Music On") << "the other switch stays";

    Relaunch();
    // Checked before the panel is opened, so the saved choice must have been applied at start and
    // not by the settings screen.
    EXPECT_TRUE(Zarn_AudioManager::soundOff());
    Tap("TopBar/SettingsButton");
    EXPECT_EQ(TextOf("SettingsPanel/Panel/SoundButton/CaptionArea/Caption"), "Sound Off");
}

TEST_F(LobbyTest, TheStatisticsReadTheProfileAndTheLeaderboardWithoutABackendSaysSo) {
    profile().TotalbattlePlayed(3);
    profile().TotalbattleComplete(2);
    Tap("TopBar/SettingsButton");
    EXPECT_EQ(TextOf("SettingsPanel/Panel/Played/Value/Text"), "3");
    EXPECT_EQ(TextOf("SettingsPanel/Panel/Won/Value/Text"), "2");
    // Two wins in three battles is 66.67 percent, shown rounded to 67 and not cut to 66.
    EXPECT_EQ(TextOf("SettingsPanel/Panel/WinRate/Value/Text"), "67%");
    EXPECT_EQ(Active("SettingsPanel/Panel/Notice/Text"), nullptr);
    Tap("SettingsPanel/Panel/LeaderboardButton");
    ASSERT_NE(Active("SettingsPanel/Panel/Notice/Text"), nullptr);
    EXPECT_EQ(TextOf("SettingsPanel/Panel/Notice/Text"), UI_Setting::kNoLeaderboardText);
    // The notice's time turned into frames at thirty a second, with five to spare so that rounding
    // cannot leave it up at the moment of the check.
    Frames(static_cast<int>(UI_Setting::kNoticeSeconds * 30) + 5);
    EXPECT_EQ(Active("SettingsPanel/Panel/Notice/Text"), nullptr) << "the notice goes again";
}

// ---- The battle lobby.

TEST_F(LobbyTest, TheStageCardWithNoWinsLightsOneStarOfTheFirstStage) {
    Tap("TabBar/Tab_Battle");
    Frames(5);
    ASSERT_NE(Active("BattleLobby"), nullptr);
    EXPECT_EQ(Active("ComingSoon_Battle"), nullptr) << "the lobby replaces the placeholder";
    const auto& first = GameContent::current()->stages().tiers()[0];
    EXPECT_EQ(TextOf("BattleLobby/StageCard/Ribbon/TitleArea/Title"), first.m_name.ToString());
    Image* icon = Find("BattleLobby/StageCard/StageFrame/StageIcon")->GetComponent<Image>();
    // The stage data holds a path to the icon, while the sprite is named after the last part of
    // that path.
    EXPECT_EQ(icon->sprite()->name(), std::filesystem::path(first.m_stages[0].iconName()).filename().string());
    Handle<UI_BattleUI> lobby = UI_BattleUI::instance();
    ASSERT_TRUE(lobby);
    // The star loop below relies on the shipped first stage having exactly three stars; a data
    // change would stop the test here instead of misleading it.
    ASSERT_EQ(first.m_stages[0].starCount(), 3);
    ASSERT_GE(lobby->stars.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        GameObject* star = lobby->stars[i].get();
        ASSERT_TRUE(star && star->activeInHierarchy()) << i;
        auto* grey = star->GetComponent<GUI_Materials>();
        ASSERT_NE(grey, nullptr);
        // The star being played for counts as lit, so with no wins star 0 is in colour and stars 1
        // and 2 are grey.
        EXPECT_EQ(grey->isGray, i > 0) << i;
    }
    EXPECT_EQ(Active("BattleLobby/StageCard/StarRow/StarCount/Text"), nullptr);
}

TEST_F(LobbyTest, BeyondTheLadderTheOpenEndedStageCountsWinsInsteadOfStars) {
    int total = 0;
    // One star stands for one win, so the sum over all stages is the number of wins that completes
    // the ladder.
    for (const auto& tier : GameContent::current()->stages().tiers())
        for (const auto& stage : tier.m_stages) total += stage.starCount();
    profile().winCount(total + 6);
    Tap("TabBar/Tab_Battle");
    Frames(5);
    ASSERT_NE(Active("BattleLobby/StageCard/StarRow/StarCount/Text"), nullptr);
    // Six wins beyond the ladder plus the one being played for give 7, the same counting that
    // lights one star at no wins.
    EXPECT_EQ(TextOf("BattleLobby/StageCard/StarRow/StarCount/Text"), "X7");
    // Showing the lobby also brings the previously seen win count level with the current one.
    EXPECT_EQ(profile().preWinCount(), profile().winCount());
}

TEST_F(LobbyTest, TheComputerBattleSearchesThenLoadsABattleWithFreshFlagsAndBothContestants) {
    // An earlier bot battle abandoned from the pause menu left its flags behind.
    GameController::IsonlinebotBattle = true;
    GameController::Is2playerBattle = true;
    const int gold = profile().gold();
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/ComputerButton");
    Handle<UI_BattleUI> lobby = UI_BattleUI::instance();
    ASSERT_TRUE(lobby);
    Frames(2);
    ASSERT_NE(Active("MatchPlayer"), nullptr);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Prize/Amount/Text"), "500") << "the prize, no stake";
    EXPECT_EQ(Active("MatchPlayer/Panel/Player/Stake"), nullptr);
    EXPECT_EQ(Active("MatchPlayer/Panel/Opponent/Stake"), nullptr);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Player/Name/Text"), profile().ProfileName());

    // The opponent takes the picture on screen when it is found, and it stays the one shown.
    std::shared_ptr<Sprite> shown;
    // Waits at most 180 frames, six seconds, and stops on the first matched frame, so that the
    // picture is read as soon as it is settled.
    for (int i = 0; i < 30 * 6 && lobby->status != UI_BattleUI::BattleStatus::Matched; ++i) Frames(1);
    ASSERT_EQ(lobby->status, UI_BattleUI::BattleStatus::Matched);
    Handle<UI_Battle_MatchPlayerUI> screen = UI_Battle_MatchPlayerUI::instance();
    ASSERT_TRUE(screen);
    // Held as a shared pointer, so the sprite outlives the menu scene and can still be compared
    // with the opponent's icon in the battle.
    shown = screen->OPlayerIcon()->sprite();
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Status/Text"), "Loading Player...");
    Frames(20);
    // The pictures change during the search; twenty frames on, the same sprite proves that they
    // have stopped.
    EXPECT_EQ(screen->OPlayerIcon()->sprite(), shown);
    EXPECT_EQ(scene(), "Level") << "the load waits three seconds";

    ASSERT_TRUE(FramesUntilSceneLeaves(6));
    Frames(2);
    const std::vector<std::string>& names = GameContent::current()->levels().manager()->aiNames;
    ASSERT_TRUE(GameController::mPlayer && GameController::oPlayer);
    EXPECT_EQ(GameController::mPlayer->playerName, profile().ProfileName());
    // The opponent's name and the level are picked from lists, so the test checks membership and
    // not one fixed value.
    EXPECT_NE(std::find(names.begin(), names.end(), GameController::oPlayer->playerName), names.end())
        << GameController::oPlayer->playerName;
    EXPECT_EQ(GameController::oPlayer->playerIcon, shown);
    // Both flags were set to true at the top, so false here proves that starting a computer battle
    // resets them.
    EXPECT_FALSE(GameController::Is2playerBattle);
    EXPECT_FALSE(GameController::IsonlinebotBattle);
    const auto& battles = GameContent::current()->levels().battleLevels();
    EXPECT_NE(std::find(battles.begin(), battles.end(), GameController::selectedLevel), battles.end());
    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->gameMode(), ShootingGameMode::Battle);
    ASSERT_NE(gc->gamingData(), nullptr);
    EXPECT_EQ(profile().gold(), gold) << "a computer battle costs nothing";
}

TEST_F(LobbyTest, TheComputerBattlePlaysToItsResult) {
    // The count is compared with its value before the battle, so the test does not depend on what
    // the profile started with.
    const int played = profile().TotalbattlePlayed();
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/ComputerButton");
    ASSERT_TRUE(FramesUntilSceneLeaves(10));
    Frames(2);
    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc && gc->gamingData());
    bool computerShot = false;
    // The player shoots on their turns; the computer aims and fires on its own.
    for (int step = 0; step < 30 * 60 * 8 && !GameController::IsFinal(gc->gameStatus); ++step) {
        // Fetched again on each step, because the shooter may be missing or replaced between
        // turns.
        Handle<ShootingPlayerController> shooter = ShootingPlayerController::instance();
        const bool mine = gc->gamingData()->currentPlayer == GameController::mPlayer;
        if (!mine) computerShot = true;
        // The player may fire only on their own turn, with the shooter waiting and the game
        // running. In any other state a single frame passes, which is also how the computer gets
        // time to act. The loop gives up after 14400 steps.
        if (mine && shooter && shooter->status() == PlayerStatus::Wait && gc->gameStatus == GameController::GameStatus::Gaming)
            Shoot();
        else
            Frames(1);
        // The handle turns false once the controller is destroyed, and the loop condition reads
        // through it next, so the test must stop here.
        ASSERT_TRUE(gc) << "the battle scene went away";
    }
    ASSERT_TRUE(GameController::IsFinal(gc->gameStatus));
    EXPECT_EQ(gc->gamingData()->fireCount, GameController::kShotsPerRound) << "the whole round was shot";
    EXPECT_TRUE(computerShot);
    // Three seconds for the result screen to come up after the final status.
    Frames(30 * 3);
    Handle<UI_Game_BattleCompleteUI> result = UI_Game_BattleCompleteUI::instance();
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->gameObject()->activeInHierarchy()) << "the battle's own result screen";
    EXPECT_EQ(profile().TotalbattlePlayed(), played + 1);
}

TEST_F(LobbyTest, TheDeviceBattleLoadsAtOnceWithPlayerOneAndPlayerTwo) {
    auto* ads = Service<FakeAds>("Ads");
    // A flag left by an earlier bot battle, which this mode has to clear while it sets its own.
    GameController::IsonlinebotBattle = true;
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/TwoPlayerButton");
    // The scene has already changed when the tap returns: there is no search screen and no
    // three-second wait as in the computer battle.
    EXPECT_NE(scene(), "Level");
    EXPECT_EQ(ads->shown, 1) << "an interstitial between the menu and the battle";
    ASSERT_TRUE(GameController::mPlayer && GameController::oPlayer);
    EXPECT_EQ(GameController::mPlayer->playerName, "PLAYER-1");
    EXPECT_EQ(GameController::oPlayer->playerName, "PLAYER-2");
    EXPECT_TRUE(GameController::oPlayer->playerIcon);
    EXPECT_TRUE(GameController::Is2playerBattle);
    EXPECT_FALSE(GameController::IsonlinebotBattle);
    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc);
    EXPECT_EQ(gc->gameMode(), ShootingGameMode::Battle);
}

TEST_F(LobbyTest, TheOnlineButtonWithoutTheOnlineManagerSaysThereIsNoInternet) {
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/OnlineButton");
    ASSERT_NE(Active("NoInternetPanel"), nullptr);
    EXPECT_EQ(TextOf("NoInternetPanel/Panel/Message/Text"), "No Internet Connection Found");
    EXPECT_EQ(Active("MatchPlayer"), nullptr);
    Tap("NoInternetPanel/Panel/OkButton");
    EXPECT_EQ(Active("NoInternetPanel"), nullptr);
}

TEST_F(LobbyTest, AnOnlineSearchNeedsTheStakeAndTenSecondsWithoutARoomBringsABotThatTakesIt) {
    auto* online = Service<FakeOnline>("Online");
    Tap("TabBar/Tab_Battle");
    // One coin short of the 500 stake, the largest purse that must still be refused.
    profile().gold(499);
    Tap("BattleLobby/OnlineButton");
    ASSERT_NE(Active("NoInternetPanel"), nullptr);
    EXPECT_EQ(TextOf("NoInternetPanel/Panel/Message/Text"), "Insufficient Coin Found!");
    // The purse is checked before any connection is attempted.
    EXPECT_EQ(online->connects, 0);
    Tap("NoInternetPanel/Panel/OkButton");

    // Exactly the stake is enough; the limit is inclusive.
    profile().gold(500);
    GameController::Is2playerBattle = true;  // left over
    Tap("BattleLobby/OnlineButton");
    ASSERT_NE(Active("MatchPlayer"), nullptr);
    EXPECT_EQ(online->connects, 1) << "not connected yet: connect first";
    EXPECT_NE(online->matchOwner, nullptr);
    EXPECT_NE(Active("MatchPlayer/Panel/Player/Stake"), nullptr);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Player/Stake/Amount"), "500");
    // The prize is both stakes together, 500 from each side.
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Prize/Amount/Text"), "1000");
    Frames(30 * 9);
    EXPECT_EQ(profile().gold(), 500) << "nothing is taken before the opponent is known";
    EXPECT_EQ(Active("MatchPlayer/Panel/CancelButton"), nullptr) << "cancel comes after ten seconds";
    // Forty more frames bring the total to 310, a third of a second past the ten-second mark at
    // which the lobby stops waiting for a room.
    Frames(30 * 1 + 10);
    // The bot match takes the stake as an online one would: 500 less 500.
    EXPECT_EQ(profile().gold(), 0);
    EXPECT_TRUE(GameController::IsonlinebotBattle);
    EXPECT_FALSE(GameController::Is2playerBattle);
    // The search is given up exactly once as the bot steps in.
    EXPECT_EQ(online->leaves, 1);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Status/Text"), "Loading Player...");

    ASSERT_TRUE(FramesUntilSceneLeaves(4));
    Frames(2);
    Handle<GameController> gc = GameController::instance();
    ASSERT_TRUE(gc);
    // The mode is the same as on one device, so only the bot flag tells the two apart.
    EXPECT_EQ(gc->gameMode(), ShootingGameMode::Battle) << "the bot plays a device battle";
    EXPECT_TRUE(GameController::IsonlinebotBattle);
    EXPECT_EQ(GameController::mPlayer->playerName, profile().ProfileName());
    EXPECT_FALSE(GameController::oPlayer->playerName.empty());
}

TEST_F(LobbyTest, CancellingAfterTheOnlineOpponentIsKnownGivesTheStakeBack) {
    auto* online = Service<FakeOnline>("Online");
    online->connected = online->room = true;  // in a room: no bot from the lobby
    profile().gold(700);
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/OnlineButton");
    // Eleven seconds, since the cancel button appears only after ten.
    Frames(30 * 11);
    ASSERT_NE(Active("MatchPlayer/Panel/CancelButton"), nullptr);
    // The online manager found the opponent and took the stake.
    Handle<UI_Battle_MatchPlayerUI> screen = UI_Battle_MatchPlayerUI::instance();
    ASSERT_TRUE(screen);
    ShootingPlayer opponent;
    opponent.playerName = "RemoteAce";
    // These three calls play the online manager's part in order: name the opponent, take the stake
    // with the animation, then mark the match as found.
    screen->SetOPlayerData(opponent);
    screen->ShowAnim();
    screen->Matched();
    // The stake is gone at once, 700 less 500, while the numbers on screen still need frames to
    // count over.
    EXPECT_EQ(profile().gold(), 200);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Opponent/Name/Text"), "RemoteAce");
    Frames(40);
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Prize/Amount/Text"), "+1000") << "the stakes counted into the prize";
    EXPECT_EQ(TextOf("MatchPlayer/Panel/Player/Stake/Amount"), "+0");
    Tap("MatchPlayer/Panel/CancelButton");
    Frames(2);
    // The refund adds the 500 taken to the remaining 200.
    EXPECT_EQ(profile().gold(), 700);
    EXPECT_EQ(online->leaves, 1);
    // The menu's own scene is named Level too, so the name alone cannot show a reload; the closed
    // match screen does.
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(Active("MatchPlayer"), nullptr) << "the menu was loaded afresh";
}

// The same path as the test before but without ShowAnim, so no stake was taken. A refund paid
// regardless would leave 1200 and not 700.
TEST_F(LobbyTest, CancellingBeforeTheOpponentIsKnownRefundsNothing) {
    auto* online = Service<FakeOnline>("Online");
    online->connected = online->room = true;
    profile().gold(700);
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/OnlineButton");
    Frames(30 * 11);
    Tap("MatchPlayer/Panel/CancelButton");
    Frames(2);
    EXPECT_EQ(profile().gold(), 700);
    EXPECT_EQ(online->leaves, 1);
}

TEST_F(LobbyTest, AnOnlineSearchThatFindsARoomIsLeftToTheOnlineManager) {
    auto* online = Service<FakeOnline>("Online");
    online->connected = online->room = true;
    profile().gold(800);
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/OnlineButton");
    EXPECT_EQ(online->joins, 1) << "already connected: straight to a room";
    // Two seconds past the point where a search without a room would get its bot. Being in a room
    // is what holds the lobby back, so purse, flag and room stay untouched.
    Frames(30 * 12);
    EXPECT_EQ(profile().gold(), 800);
    EXPECT_FALSE(GameController::IsonlinebotBattle);
    EXPECT_EQ(online->leaves, 0);
    EXPECT_EQ(scene(), "Level");
}

}  // namespace

namespace {

TEST_F(LobbyTest, TheLoginPanelsGuestButtonLogsInThroughTheOnlineManagerAndTheOthersDoNothing) {
    auto* online = Service<FakeOnline>("Online");
    Handle<UI_LoginPlayer> login = UI_LoginPlayer::instance();
    ASSERT_TRUE(login);
    GameObject* panel = login->gameObject();
    EXPECT_FALSE(panel->activeInHierarchy());
    // The panel starts hidden and the test opens it directly, since taps reach only what is on
    // screen.
    panel->SetActive(true);
    Frames(2);
    Tap("LoginPanel/Panel/FacebookButton");
    Tap("LoginPanel/Panel/GoogleButton");
    // Checked before the guest button is tapped, so a login set off by either of the other two
    // cannot hide in the final count.
    EXPECT_EQ(online->guestLogins, 0);
    Tap("LoginPanel/Panel/GuestButton");
    EXPECT_EQ(online->guestLogins, 1);
}

}  // namespace

namespace vantor::test {
namespace {

// One search, one stake: a second take is a no-op, and what comes back is what was taken.
TEST_F(LobbyTest, TheStakeIsTakenOnceAndWhatWasTakenComesBackOnce) {
    // The purse at the moment the stake is taken, and what must be left of it afterwards.
    struct Case {
        int purse;
        int afterTake;
    };
    // A full purse pays the whole stake, 1200 to 700. A purse of 300 pays only what it holds and
    // stops at 0, never below.
    for (const Case& c : {Case{1200, 700}, Case{300, 0}}) {
        SCOPED_TRACE(c.purse);
        // Each round needs a new match screen, because the screen remembers the stake it has
        // taken.
        Relaunch();
        auto* online = Service<FakeOnline>("Online");
        online->connected = online->room = true;
        // Enough to pass the lobby's own 500 check in both rounds; the smaller purse is set only
        // once the search is running.
        profile().gold(1200);
        Tap("TabBar/Tab_Battle");
        Tap("BattleLobby/OnlineButton");
        Handle<UI_Battle_MatchPlayerUI> screen = UI_Battle_MatchPlayerUI::instance();
        ASSERT_TRUE(screen);
        // The purse may hold less by the time the opponent is known.
        profile().gold(c.purse);
        screen->ShowAnim();
        // The second call must change nothing: taking twice would leave 200 of the 1200.
        screen->ShowAnim();
        EXPECT_EQ(profile().gold(), c.afterTake);
        // The screen records the amount really taken, 500 in the first round and 300 in the
        // second, and that is what a refund has to go by.
        EXPECT_EQ(screen->takenStake(), c.purse - c.afterTake);
        // Two ways of giving the stake back run one after the other, and together they may pay
        // only once. In the second round 0 becomes 300, not 600.
        screen->DisconnectHandler();
        screen->Refund();
        EXPECT_EQ(profile().gold(), c.purse);
    }
}

TEST_F(LobbyTest, OnceTheMatchSceneLoadsTheCancelButtonIsGoneAndCancelsNothing) {
    auto* online = Service<FakeOnline>("Online");
    online->connected = online->room = true;
    profile().gold(700);
    Tap("TabBar/Tab_Battle");
    Tap("BattleLobby/OnlineButton");
    Frames(30 * 11);
    ASSERT_NE(Active("MatchPlayer/Panel/CancelButton"), nullptr);
    Handle<UI_Battle_MatchPlayerUI> screen = UI_Battle_MatchPlayerUI::instance();
    ASSERT_TRUE(screen);
    screen->ShowAnim();
    screen->Matched();
    // From here on the match scene is loading, and the offer to cancel, visible a moment ago, has
    // to be withdrawn.
    screen->LoadingStarted();
    Frames(2);
    EXPECT_EQ(Active("MatchPlayer/Panel/CancelButton"), nullptr);
    // The handler is called directly because a hidden button cannot be tapped. It stands for a
    // click that arrives late, and must neither refund nor leave the room.
    screen->GameCancel_OnClick(nullptr);
    Frames(2);
    // 700 less the 500 stake; a refund would have brought back 700.
    EXPECT_EQ(profile().gold(), 200) << "the load goes on with the stake";
    EXPECT_EQ(online->leaves, 0);
}

}  // namespace
}  // namespace vantor::test
