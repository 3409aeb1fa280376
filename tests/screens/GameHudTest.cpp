// The in-game HUD built by its template over a real match: the game controller and the
// shooter run frame by frame, the HUD follows their events.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/Zarn_AudioManager.h"
#include "framework/Zarn_AudioObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/GameHudPrefab.h"
#include "screens/PauseScreenLink.h"
#include "screens/UI_GameUI.h"
#include "screens/UI_GameUI_GameBoosterUI.h"
#include "screens/UI_Game_BattlePlayerUI.h"
#include "screens/UI_Game_BattleUI.h"
#include "screens/UI_GamingUIManager.h"
#include "screens/UI_RedDotUI.h"
#include "screens/UI_ShowGameInfo.h"
#include "shooting/ShooterTestSupport.h"
#include "shooting/ShootingGameBooster.h"
#include "shooting/ShootingRedDot.h"

namespace vantor::test {
namespace {

// Stands in for the pause screen behind PauseScreenLink and counts the Show calls that reach it,
// so the back-key test can tell one pause request from none. Awake and OnDestroy tie the
// registration to the component's lifetime, so the link does not keep a pointer to a dead
// recorder.
class PauseRecorder final : public Component, public PauseScreenLink {
public:
    int shown = 0;
    void Awake() override { PauseScreenLink::Register(this, this); }
    void OnDestroy() override { PauseScreenLink::Unregister(this); }
    void Show() override { ++shown; }
    // Reports closed even after Show, so an earlier request cannot change the answer a caller gets
    // here.
    bool isShowing() const override { return false; }
};

// An online room whose turn ran out (or not); everything else is an empty room.
class TimedOutRoom final : public Component, public OnlineMatch {
public:
    // Read each time turnTimedOut is asked. The shot test sets it before raising the score event,
    // because it decides between MISS and TIME OUT for a zero score.
    bool timedOut = false;
    void Awake() override { OnlineMatch::Register(this, this); }
    void OnDestroy() override { OnlineMatch::Unregister(this); }
    bool inRoom() const override { return true; }
    bool isMasterClient() const override { return true; }
    int turn() const override { return 1; }
    std::string windText() const override { return {}; }
    void SendMove(std::string_view, bool) override {}
    void SetRoomProperty(std::string_view, std::string_view) override {}
    std::string RoomProperty(std::string_view) const override { return {}; }
    void RaiseEvent(NetEventCode, std::string_view) override {}
    bool turnTimedOut() const override { return timedOut; }
};

class GameHudTest : public ShooterTest {
protected:
    // A match of `level` with the real shooter and the HUD; the HUD's first frame has run.
    UI_GameUI* StartHud(std::shared_ptr<GameLevel> level, float sliderWidth = 0) {
        // The shooter comes before the HUD because building the HUD also puts the scope overlay
        // into the shooter's object, where the overlay tests look for it.
        shooterLive = StartShooter(std::move(level));
        GameHud::Build();
        UI_GameUI* hud = UI_GameUI::instance().get();
        // The width has to be set between Build and the first frame, so that the frame already
        // sees the final bar. A width of 0 keeps the template's own size.
        if (hud && sliderWidth > 0)
            hud->scoreSlider->gameObject()->GetComponent<RectTransform>()->sizeDelta({sliderWidth, 36});
        Frame();
        return hud;
    }
    // Compares the clip pointers, not their names, so a test has to hold the same AudioClip object
    // that the HUD plays. Empty entries in the audio list are skipped.
    static bool Played(const std::shared_ptr<AudioClip>& clip) {
        for (auto& audio : Zarn_AudioManager::playAudios())
            if (audio && audio->audioClip == clip) return true;
        return false;
    }
    // The booster component sits on the same object as its button, so the button handle is enough
    // to reach its count, icon and label.
    static UI_GameUI_GameBoosterUI* Booster(const Handle<GUI_Button>& button) {
        return button->gameObject()->GetComponent<UI_GameUI_GameBoosterUI>();
    }
    // Fills the static player slots before StartHud, so the battle UI finds both names when it is
    // built. Is2playerBattle is written on each call, so a value left by an earlier case does not
    // carry over.
    void BattleAgainstComputer(bool twoPlayers = false, ShootingGameMode mode = ShootingGameMode::Battle) {
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::mPlayer->playerName = "Ann";
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer->playerName = "Bot";
        GameController::Is2playerBattle = twoPlayers;
        StartHud(MakeLevel(mode));
    }

    // Borrowed pointer, null until the first StartHud and replaced by each later one. A test that
    // calls Restart has to go through StartHud again before using it.
    ShootingPlayerController* shooterLive = nullptr;
};

// Marker x is (score / 90 - 0.5) * width, measured from the bar's centre. On a bar 300 wide, 30
// gives (1/3 - 1/2) * 300 = -50, 60 gives 50 and 90 gives 150, the right end.
TEST_F(GameHudTest, StarMarkersSitAtTheirThresholdsAlongTheBar) {
    // A timed level's bar runs to its 3-star score as well, its maxScore left at 0.
    struct Case {
        ShootingGameMode mode;
        float maxScore;
        bool bullets;
    };
    for (const Case c : {Case{ShootingGameMode::Bullet, 90, true}, Case{ShootingGameMode::TimeGame, 0, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Restart();
        UI_GameUI* hud = StartHud(MakeLevel(c.mode, {30, 60, 90}), 300);
        ASSERT_NE(hud, nullptr);
        ASSERT_EQ(hud->stars.size(), 3u);
        const float expected[] = {-50, 50, 150};
        for (int i = 0; i < 3; ++i) {
            const Vector3 at = hud->stars[static_cast<std::size_t>(i)]->transform()->localPosition();
            EXPECT_FLOAT_EQ(at.x, expected[i]) << "star " << i;
            EXPECT_FLOAT_EQ(at.y, 40) << "star " << i;
        }
        // In the timed case this stays 0 while the markers above were still placed against 90, so
        // the two values must not be assumed equal.
        EXPECT_FLOAT_EQ(hud->maxScore, c.maxScore);
        EXPECT_TRUE(hud->gameLevelUI->activeSelf());
        // The bullet counter and the race clock exclude each other: a level shows one of them, and
        // neither case shows the battle bar.
        EXPECT_EQ(hud->bulletUI->activeSelf(), c.bullets);
        EXPECT_EQ(hud->timeRaceUI->activeSelf(), !c.bullets);
        EXPECT_FALSE(hud->battleUI->activeSelf());
    }
}

// The table pins the sound boundaries: 5 is still "wow", 6 is already "awesome", and 0 is a miss.
// For a zero the text depends on the room as well, TIME OUT when the turn ran out and MISS
// otherwise, while the sound stays the same.
TEST_F(GameHudTest, EveryShotPopsItsPointsWithTheMatchingSound) {
    struct Case {
        int score;
        bool turnTimedOut;
        const char* shown;
        const char* sound;
    };
    const Case cases[] = {
        {3, false, "3", "wow"},       {5, false, "5", "wow"},       {6, false, "6", "awesome"},
        {7, false, "7", "awesome"},   {0, false, "MISS", "miss"},   {0, true, "TIME OUT", "miss"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shown) + " " + c.sound);
        Restart();
        // Created after Restart and before StartHud, so the room belongs to this case and is
        // registered by the time the HUD is built.
        auto* room = GameObject::Create("Room")->AddComponent<TimedOutRoom>();
        room->timedOut = c.turnTimedOut;
        UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::Bullet));
        ASSERT_NE(hud, nullptr);
        // Three separate clip objects are put in place before the event, since Played goes by
        // identity. Their names repeat the table's sound column, which lets the loop below pair
        // each clip with its expectation.
        hud->_miss = std::make_shared<AudioClip>("miss", 0.5f);
        hud->_wow = std::make_shared<AudioClip>("wow", 0.5f);
        hud->_awesome = std::make_shared<AudioClip>("awesome", 0.5f);
        EXPECT_FALSE(hud->scoreHUDUI->activeSelf());
        // Raised directly on the controller, with no shot fired. No frame runs before the checks,
        // so the text, panel and sound must all be set inside the event handler.
        controller->onGetScore.Raise(c.score);
        EXPECT_EQ(hud->hitScoreText->text(), c.shown);
        EXPECT_TRUE(hud->scoreHUDUI->activeSelf());
        const std::shared_ptr<AudioClip>* all[] = {&hud->_miss, &hud->_wow, &hud->_awesome};
        // Checks all three clips, not just the expected one. For a score of 6, "awesome" must be
        // playing while "miss" and "wow" must not.
        for (auto* clip : all) EXPECT_EQ(Played(*clip), (*clip)->name() == c.sound) << (*clip)->name();
    }
}

// No booster count is stored for this match, so the zoom booster starts at 0. Both ways in are
// tried, a direct UseBooster and a button click, and neither may switch on the shooter's zoom.
TEST_F(GameHudTest, ABoosterWithNoneLeftIsGreyAndCannotBeUsed) {
    UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::Bullet));
    ASSERT_NE(hud, nullptr);
    UI_GameUI_GameBoosterUI* zoom = Booster(hud->maxZoomButton);
    ASSERT_EQ(zoom->booster->count(), 0);
    EXPECT_TRUE(zoom->gameObject()->GetComponent<Image>()->grey());
    EXPECT_TRUE(zoom->icon->grey());
    EXPECT_FALSE(zoom->UseBooster());
    hud->maxZoomButton->onClick.Raise();
    EXPECT_FALSE(shooterLive->useMaxZoom());
    EXPECT_EQ(zoom->countText->text(), "0");
}

// The count goes from 2 to 1 on the first click and stays at 1 on the second, because a booster is
// paid for once per match. Hiding the wind is separate from paying and happens on both clicks.
TEST_F(GameHudTest, ClearWindSpendsOneBoosterOnceAndHidesTheWind) {
    // Stored before the HUD is built, so the booster has its two uses by the time its count is
    // read below.
    engine().prefs().SetInt(ShootingGameBooster::PreferenceKey(BoosterType::ClearWind), 2);
    UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::Bullet));
    ASSERT_NE(hud, nullptr);
    UI_GameUI_GameBoosterUI* clear = Booster(hud->clearWindButton);
    // The clear button is inactive until a wind arrives, so this call has to come before the frame
    // that lets the booster set up its picture.
    hud->OnWindUpdate({1, 0, 0}, 0.5f);
    ASSERT_TRUE(hud->windUI->activeSelf());
    EXPECT_TRUE(hud->clearWindButton->gameObject()->activeSelf()) << "shown with the first wind";
    // Its first frame comes once it is shown.
    Frame();
    EXPECT_EQ(clear->booster->count(), 2);
    EXPECT_FALSE(clear->gameObject()->GetComponent<Image>()->grey()) << "two left";

    // The click hides the wind, marks the shooter and spends one use at once, without waiting for
    // a frame. The picture turns grey although one use is left, so grey means unavailable now, not
    // necessarily empty.
    hud->clearWindButton->onClick.Raise();
    EXPECT_FALSE(hud->windUI->activeSelf());
    EXPECT_TRUE(shooterLive->useClearWind());
    EXPECT_EQ(clear->booster->count(), 1);
    EXPECT_TRUE(clear->gameObject()->GetComponent<Image>()->grey()) << "in use for this match";

    // The panel is shown again by hand so that the second click has something to hide. Without
    // this the last windUI check would pass whether or not the click did anything.
    hud->windUI->SetActive(true);
    EXPECT_TRUE(clear->UseBooster()) << "a second use still reports success";
    hud->clearWindButton->onClick.Raise();
    EXPECT_EQ(clear->booster->count(), 1);
    // The stored value must follow the count in memory. The fallback of -1 cannot be mistaken for
    // a real count if the key is missing.
    EXPECT_EQ(engine().prefs().GetInt(ShootingGameBooster::PreferenceKey(BoosterType::ClearWind), -1), 1);
    EXPECT_FALSE(hud->windUI->activeSelf());
    // The count label is read after a frame, unlike the count itself, which is already right
    // straight after the click.
    Frame();
    EXPECT_EQ(clear->countText->text(), "1");
}

// The expected angle is the wind's direction minus 90 degrees, as the arrow picture points up when
// unrotated. Wind along (1, 1) lies at 45 degrees, so z is 45 - 90 = -45; wind straight up needs
// no turn.
TEST_F(GameHudTest, TheWindArrowTurnsTowardsTheWind) {
    UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::Bullet));
    ASSERT_NE(hud, nullptr);
    struct Case { Vector3 direction; float z; };
    const Case cases[] = {{{1, 0, 0}, -90}, {{-1, 0, 0}, 90}, {{0, 1, 0}, 0}, {{1, 1, 0}, -45}};
    for (const Case& c : cases) {
        // The strength 1.236 is picked to show rounding to two decimals: the label reads 1.24,
        // where cutting off would give 1.23.
        hud->OnWindUpdate(c.direction, 1.236f);
        const float z = hud->arrowIcon->localEulerAngles().z;
        // Euler angles may read back as 0 to 360, so 270 is folded to -90 before it is compared
        // with the signed table.
        const float wrapped = z > 180 ? z - 360 : z;
        EXPECT_NEAR(wrapped, c.z, 0.01f) << c.direction.x << "," << c.direction.y;
        EXPECT_EQ(hud->windText->text(), "Wind:1.24");
    }
}

// Aiming shows the overlay in single player, on the local player's turn, and for the second player
// when both share the device. Computer and remote turns keep it hidden although the same Aim event
// is raised, and Fire hides it in each case.
TEST_F(GameHudTest, TheScopeOverlayShowsOnlyForAimsTakenOnThisDevice) {
    // Nobody leaves the match's currentPlayer untouched, which is how the single-player case runs
    // without any player objects of its own.
    enum class Who { Nobody, Local, Other };
    struct Case {
        const char* name;
        ShootingGameMode mode;
        bool twoPlayers;
        Who current;
        bool shown;
    };
    const Case cases[] = {
        {"single player", ShootingGameMode::Bullet, false, Who::Nobody, true},
        {"own turn in a battle", ShootingGameMode::Battle, false, Who::Local, true},
        {"the computer's turn", ShootingGameMode::Battle, false, Who::Other, false},
        {"second local player", ShootingGameMode::Battle, true, Who::Other, true},
        {"the remote player's turn", ShootingGameMode::OnlineBattle, false, Who::Other, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        if (c.mode == ShootingGameMode::Bullet) {
            StartHud(MakeLevel(c.mode));
        } else {
            BattleAgainstComputer(c.twoPlayers, c.mode);
        }
        ASSERT_NE(shooterLive, nullptr);
        auto* overlay = shooterLive->gameObject()->GetComponentInChildren<UI_RedDotUI>(true);
        ASSERT_NE(overlay, nullptr) << "built into the shooter with the HUD";
        EXPECT_FALSE(overlay->ui->activeSelf());
        // The turn is assigned after StartHud, once the match data exists, and before Aim is
        // raised, since the overlay decides at that event whose aim it is.
        if (c.current != Who::Nobody)
            controller->gamingData()->currentPlayer =
                c.current == Who::Local ? GameController::mPlayer : GameController::oPlayer;
        shooterLive->onPlayerStatusChange.Raise(PlayerStatus::Aim);
        EXPECT_EQ(overlay->ui->activeSelf(), c.shown);
        if (c.shown) {
            // Without a red dot the lens counts as 1 and the dot is 512 units square. A lensSize
            // of 0.5 would give 256.
            const float lens = shooterLive->redDot() ? shooterLive->redDot()->lensSize : 1.0f;
            EXPECT_FLOAT_EQ(overlay->redDot->sizeDelta().x, 512 * lens);
            EXPECT_FLOAT_EQ(overlay->redDot->sizeDelta().y, 512 * lens);
        }
        shooterLive->onPlayerStatusChange.Raise(PlayerStatus::Fire);
        EXPECT_FALSE(overlay->ui->activeSelf());
    }
}

TEST_F(GameHudTest, TheRealAimRaisesTheOverlayAndItsGaugeRunsDown) {
    StartHud(MakeLevel(ShootingGameMode::Bullet));
    auto* overlay = shooterLive->gameObject()->GetComponentInChildren<UI_RedDotUI>(true);
    ASSERT_NE(overlay, nullptr);
    Press();
    Seconds(1.5);
    ASSERT_EQ(shooterLive->status(), PlayerStatus::Aim);
    EXPECT_TRUE(overlay->ui->activeSelf());
    // The gauge is refreshed per frame, so one more runs before its fill and colour are read.
    Frame();
    EXPECT_GT(overlay->slider->fillAmount(), UI_RedDotUI::kGaugeWarning);
    EXPECT_EQ(overlay->slider->color(), UI_RedDotUI::kGaugeFull);
    // Most of the aim time gone: the gauge turns red.
    shooterLive->aimStartTime -= shooterLive->aimTime * 0.8f;
    // Moving aimStartTime back by 80% of aimTime has the same effect as aiming that much longer,
    // so at most a fifth is left without running all those frames. The frame then recomputes the
    // fill and the colour.
    Frame();
    EXPECT_LE(overlay->slider->fillAmount(), UI_RedDotUI::kGaugeWarning);
    EXPECT_EQ(overlay->slider->color(), UI_RedDotUI::kGaugeLow);
}

// Follows a battle from its opening text through shots, a change of turn and a won round. Each
// step checks the other player's row too, because both rows listen to the same match and only one
// may change.
TEST_F(GameHudTest, TheComputersShotsMarkItsRowAndRoundsLightTrophies) {
    BattleAgainstComputer();
    auto battle = UI_Game_BattleUI::instance;
    ASSERT_TRUE(battle);
    UI_GameUI* hud = UI_GameUI::instance().get();
    EXPECT_TRUE(hud->battleUI->activeSelf());
    EXPECT_FALSE(hud->gameLevelUI->activeSelf());
    EXPECT_FALSE(hud->clearWindButton->gameObject()->activeSelf());
    EXPECT_EQ(battle->roundText->text(), "Your Round");
    GamingData* data = controller->gamingData();
    // The untouched colour is taken from the running UI, so the later check on the other row does
    // not depend on what the default colour is.
    const Color before = battle->aiPlayerUI->bullets[2]->color();
    struct Case { int ring; Color mark; };
    for (const Case& c : {Case{7, UI_Game_BattlePlayerUI::kHit}, Case{0, UI_Game_BattlePlayerUI::kMiss}}) {
        data->currentPlayer = GameController::oPlayer;
        // Set again on each pass so that both shots land in slot 2 of the shooter's row. The
        // second pass therefore also shows that a miss replaces the hit mark already there.
        data->setFireCount = 5;
        FireData shot;
        shot.ring = c.ring;
        controller->Fired(shot);
        EXPECT_EQ(battle->aiPlayerUI->bullets[2]->color(), c.mark) << "ring " << c.ring;
        EXPECT_EQ(battle->mPlayerUI->bullets[2]->color(), before) << "the other row stays";
    }
    // The label is built from the player's name, here "Bot", and both round labels must change
    // together. The local player's turn reads "Your Round" instead.
    battle->OnPlayerChanger(GameController::oPlayer);
    EXPECT_EQ(battle->roundText->text(), "Bot's Round");
    EXPECT_EQ(battle->FixroundText->text(), "Bot's Round");

    const Color dim = battle->mPlayerUI->trophys[0]->color();
    // The win is recorded on the player before the event is raised, since the event carries just a
    // number and not the winner. Raised first, the rows would find no win to light.
    GameController::oPlayer->SetRoundWin(0);
    controller->onBattleRoundUpdate.Raise(0);
    EXPECT_EQ(battle->aiPlayerUI->trophys[0]->color(), UI_Game_BattlePlayerUI::kTrophyWon);
    EXPECT_EQ(battle->mPlayerUI->trophys[0]->color(), dim);
    // The round record's marks go through the link; rows ignore what they do not hold.
    ASSERT_EQ(BattleShotMarks::current(), battle.get());
    // Slot 4 exists and takes the hit colour. Index 99 is past the end of the row and must be
    // dropped without touching memory or the mark just set.
    BattleShotMarks::current()->SetMplayerData(4, true);
    BattleShotMarks::current()->SetMplayerData(99, false);
    EXPECT_EQ(battle->mPlayerUI->bullets[4]->color(), UI_Game_BattlePlayerUI::kHit);
}

// Back opens the pause screen while waiting and during the bullet's flight, and is ignored in
// ToAim and Aim. Even in Wait it does nothing if the manager's own panel is up or some other
// object carries the "pause" tag.
TEST_F(GameHudTest, TheBackKeyPausesExceptWhileRaisingOrAiming) {
    struct Case {
        PlayerStatus status;
        bool pausePanelUp;
        bool taggedPause;
        bool opens;
    };
    const Case cases[] = {
        {PlayerStatus::Wait, false, false, true},     {PlayerStatus::ToAim, false, false, false},
        {PlayerStatus::Aim, false, false, false},     {PlayerStatus::BulletFly, false, false, true},
        {PlayerStatus::Wait, true, false, false},     {PlayerStatus::Wait, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        Restart();
        auto* pause = GameObject::Create("Pause")->AddComponent<PauseRecorder>();
        StartHud(MakeLevel(ShootingGameMode::Bullet));
        auto* manager = GameObject::Find("UI_GamingUIManager")->GetComponent<UI_GamingUIManager>();
        // Confirms that the manager follows this very shooter; otherwise the status written to
        // shooterLive below would have no bearing on its decision.
        ASSERT_EQ(manager->player.get(), shooterLive);
        GameObject* panel = GameObject::Create("PausePanel");
        panel->SetActive(c.pausePanelUp);
        manager->pause_Ui = panel;
        if (c.taggedPause) GameObject::Create("Other")->tag("pause");
        // Written straight into the field, after StartHud has run its frame, so the manager meets
        // exactly this status when it next looks and no status event is raised.
        shooterLive->m_status = c.status;
        engine().input().QueueBackKey();
        Frame();
        EXPECT_EQ(pause->shown, c.opens ? 1 : 0);
    }
}

// The divisor is maxScore when positive, otherwise the 3-star score when positive, otherwise the
// bar stays at 0. So 10 with a maximum of 0 and a 3-star score of 50 gives 10 / 50 = 0.2.
TEST_F(GameHudTest, TheScoreBarNeverDividesByNothing) {
    struct Case { int score; float maxScore; int threeStars; float value; };
    const Case cases[] = {
        {45, 90, 90, 0.5f},  // a bullet level's maximum
        {10, 0, 50, 0.2f},   // time mode: the 3-star score stands in
        {10, 0, 0, 0},       // nothing to divide by
        {10, -5, -1, 0},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(UI_GameUI::ScoreBarValue(c.score, c.maxScore, c.threeStars), c.value)
            << c.score << "/" << c.maxScore << " or " << c.threeStars;

    UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::TimeGame, {20, 35, 50}));
    ASSERT_NE(hud, nullptr);
    controller->gamingData()->gameScore = 25;
    Frame();
    EXPECT_FLOAT_EQ(hud->scoreSlider->value(), 0.5f);
    EXPECT_EQ(hud->scoreText->text(), "25/50");
    EXPECT_TRUE(hud->timeRaceUI->activeSelf());
}

}  // namespace
}  // namespace vantor::test

namespace vantor::test {
namespace {

// Bullet shows what is left: 8 for the level minus 3 fired is 5. FUllScore pairs the current
// score, still 0, with the level's 90.
TEST_F(GameHudTest, ValueLabelsShowTheMatchRecord) {
    UI_GameUI* hud = StartHud(MakeLevel(ShootingGameMode::Bullet, {30, 60, 90}, 8));
    ASSERT_NE(hud, nullptr);
    controller->gamingData()->fireCount = 3;
    GameObject* go = GameObject::Create("Label");
    Text* text = go->AddComponent<Text>();
    auto* info = go->AddComponent<UI_ShowGameInfo>();
    info->text = text;
    struct Case { UI_ShowGameInfo::InfoType type; const char* shown; };
    const Case cases[] = {
        {UI_ShowGameInfo::InfoType::Bullet, "5"},
        {UI_ShowGameInfo::InfoType::RoundLeft, "3"},
        {UI_ShowGameInfo::InfoType::FUllScore, "0/90"},
    };
    for (const Case& c : cases) {
        info->infoType = c.type;
        info->ShowInfo();
        EXPECT_EQ(text->text(), c.shown) << static_cast<int>(c.type);
    }
}

TEST_F(GameHudTest, TheScoreCountsUpOverItsDuration) {
    StartHud(MakeLevel(ShootingGameMode::Bullet));
    controller->gamingData()->gameScore = 40;
    GameObject* go = GameObject::Create("Label");
    Text* text = go->AddComponent<Text>();
    // Switched off while the component is added and filled in, because the count starts when the
    // object is enabled and needs text, type, target and duration by then.
    go->SetActive(false);
    auto* info = go->AddComponent<UI_ShowGameInfo>();
    info->text = text;
    info->infoType = UI_ShowGameInfo::InfoType::Score;
    info->duration = 1;
    go->SetActive(true);
    EXPECT_EQ(text->text(), "+0");
    Seconds(0.5);
    EXPECT_EQ(text->text(), "+20");
    // 0.5 + 0.6 seconds is past the 1-second duration, so this checks that the count stops at 40
    // and does not run on to 44.
    Seconds(0.6);
    EXPECT_EQ(text->text(), "+40");
}

}  // namespace
}  // namespace vantor::test

namespace vantor::test {
namespace {

TEST_F(GameHudTest, InABattleTheWindReadsUnderTheBattleBarNotAcrossIt) {
    // Sets the players by hand instead of using BattleAgainstComputer, because that helper makes
    // its own level and here m_haveWind must be set before the HUD starts.
    GameController::mPlayer = std::make_shared<ShootingPlayer>();
    GameController::oPlayer = std::make_shared<ShootingPlayer>();
    auto level = MakeLevel(ShootingGameMode::Battle);
    level->m_haveWind = true;
    UI_GameUI* hud = StartHud(level);
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(hud->windUI && hud->battleUI);
    // Brings the layout up to date first; the corners read next would otherwise risk being those
    // from before the last change.
    Canvas::ForceUpdateCanvases();
    const auto wind = hud->windUI->GetComponent<RectTransform>()->GetWorldCorners();
    const auto bar = hud->battleUI->GetComponent<RectTransform>()->GetWorldCorners();
    EXPECT_LT(wind[1].y, bar[0].y) << "the wind panel's top is below the bar's bottom";
}

}  // namespace
}  // namespace vantor::test
