/*
 * Runs the result and pause screens over a real match controller, with the services they call
 * replaced by one recorder. The fixture builds an engine with the scenes, profile and recording
 * audio, StartMatch() then selects a level, wakes the controller and builds the screens, and the
 * tests show a screen or press its buttons and read the effects. These show up as texts, coins,
 * preferences, sounds, loaded scenes and calls in the recorder's log. The match's players, level
 * and battle flags are static, so they are reset around each engine. Scene loads take effect on a
 * later frame, so tests tick once before reading them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Zarn_AudioManager.h"
#include "match/MatchTestSupport.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "screens/AdvertLink.h"
#include "screens/LeaderboardLink.h"
#include "screens/LevelInfoLink.h"
#include "screens/OnlineRoomLink.h"
#include "screens/PauseScreenLink.h"
#include "screens/RatePanelLink.h"
#include "screens/UI_RateUs.h"
#include "screens/ResultScreenLink.h"
#include "screens/ResultScreensPrefab.h"
#include "screens/UI_Game_BattleCompleteUI.h"
#include "screens/UI_LevelCompleteUI.h"
#include "screens/UI_LevelLoseUI.h"
#include "screens/UI_PauseUI.h"
#include "screens/widgets/GUI_Button.h"
#include "targets/GameLevelGroup.h"
#include "targets/GameLevelManager.h"

namespace vantor {
namespace {

using test::FakeRoom;

// Everything the screens reach through their links, written into one log so the order of
// calls shows.
class LinkRecorder final : public Component,
                           public AdvertLink,
                           public LeaderboardLink,
                           public RatePanelLink,
                           public LevelInfoLink,
                           public OnlineRoomLink {
public:
    // Points at the fixture's log, which the recorder does not own; while it is null, leaving the
    // room is not written down.
    std::vector<std::string>* log = nullptr;
    bool disconnected = false;
    int rates = 0, adverts = 0;
    std::vector<int> scores;
    std::shared_ptr<GameLevel> info;
    // When set, a leave notes how many events the room had sent by then.
    const FakeRoom* room = nullptr;

    // One component answers for all five links. Building the screens can register another rate
    // panel later, so tests that count prompts register this one again.
    void Awake() override {
        AdvertLink::Register(this, this);
        LeaderboardLink::Register(this, this);
        RatePanelLink::Register(this, this);
        LevelInfoLink::Register(this, this);
        OnlineRoomLink::Register(this, this);
    }
    void ShowInterstitial() override { ++adverts; }
    void UpdateScore(int score) override { scores.push_back(score); }
    void ShowRatePanel() override { ++rates; }
    void ShowLevelInfo(std::shared_ptr<GameLevel> level) override { info = std::move(level); }
    bool Isplayerdisconnect() const override { return disconnected; }
    // Actually lowers the flag, as a second look at it must find no disconnect.
    void ClearPlayerDisconnect() override { disconnected = false; }
    void LeaveRoom() override {
        if (log) log->push_back(room ? "leave after " + std::to_string(room->events.size()) + " events" : "leave");
    }
};

// Common ground for the screen tests. Tests with a table call TearDown() and SetUp() themselves
// for every row, so both must work repeatedly within one test object.
class ScreensTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 32;

    void SetUp() override {
        // The match's fields are static and outlive an engine, so they are cleared before a new
        // one is made as well as after the old one is finished with.
        ResetMatchFields();
        log.clear();
        loaded.clear();
        Engine::Options options;
        // A fixed seed keeps random choices, such as the rematch level, the same from run to run.
        options.seed = 77;
        // The backend asks the engine for the time, but it is created before the engine exists, so
        // the callback answers 0 until engine_ is set. It uses unscaled time, which goes on while
        // a pause holds the scaled clock.
        options.audio = std::make_unique<RecordingAudioBackend>(
            [this] { return engine_ ? engine_->time().unscaledTimeAsDouble() : 0.0; });
        engine_ = std::make_unique<Engine>(std::move(options));
        engine_->resources().AddLoader(std::make_unique<FolderResourceLoader>(VANTOR_RESOURCE_DIR));
        // The store comes first and the profile that is read through it second.
        SecurePrefs::Init();
        PlayerDataManager::inter().Init();
        // The order of the names gives the scenes their build numbers, Boot 0 and Level 1. Loading
        // one does no more than note its name in `loaded`.
        for (const char* name : {"Boot", "Level", "Scene01", "Scene02", "Scene03"})
            engine_->scenes().Register(name, [this](Engine&, const Scene& s) { loaded.push_back(s.name); });
        // The services behind the links outlive the scenes the screens load, as the real ones do.
        GameObject* services = GameObject::Create("Links");
        engine_->world().DontDestroyOnLoad(services);
        links = services->AddComponent<LinkRecorder>();
        links->log = &log;
    }
    void TearDown() override {
        // Lets go of the shared players and level while the engine still exists, so the statics do
        // not keep them beyond it.
        ResetMatchFields();
        engine_.reset();
    }
    static void ResetMatchFields() {
        GameController::mPlayer.reset();
        GameController::oPlayer.reset();
        GameController::selectedLevel.reset();
        GameController::Is2playerBattle = false;
        GameController::IsonlinebotBattle = false;
    }
    // The cast is valid because SetUp() gives every engine of this fixture a
    // RecordingAudioBackend.
    RecordingAudioBackend& audio() { return static_cast<RecordingAudioBackend&>(engine_->audio()); }

    // One chapter of `count` levels, each knowing its place; the first is open.
    void MakeChapter(int count) {
        GameLevelGroup* group = manager.AddGroup();
        for (int i = 0; i < count; ++i) {
            auto level = test::MakeLevel(ShootingGameMode::Bullet);
            level->m_isUnlock = i == 0;
            // Each level points back to the fixture's own manager, which is how the next level can
            // be found from the one just played.
            level->m_levelManager = &manager;
            level->m_myGroupID = group->m_ID;
            level->m_levelInGroupID = i;
            // With a single chapter the level's overall number equals its place in the group.
            level->m_levelID = i;
            group->AddLevel(level);
            chapter.push_back(level);
        }
    }

    GameController* StartMatch(std::shared_ptr<GameLevel> level) {
        // Chosen before the controller is made. The controller is then woken by switching its
        // object on, and the screens are built once it is awake.
        GameController::selectedLevel = std::move(level);
        GameObject* go = GameObject::Create("GameController");
        go->SetActive(false);
        auto* gc = go->AddComponent<GameController>();
        go->SetActive(true);
        built = BuildResultScreens();
        Frame();
        return gc;
    }
    void Frame(int count = 1) {
        for (int i = 0; i < count; ++i) engine_->Tick(kFrame);
    }
    // Cuts down to whole frames and adds one, so the wait is longer than asked for and never
    // shorter: Seconds(0.5f) is 16 + 1 frames.
    void Seconds(float s) { Frame(static_cast<int>(s / kFrame) + 1); }
    PlayerDataManager& profile() { return PlayerDataManager::inter(); }
    static std::string TextOf(const Handle<Text>& t) { return t ? t->text() : "<none>"; }

    std::unique_ptr<Engine> engine_;
    GameLevelManager manager;
    std::vector<std::shared_ptr<GameLevel>> chapter;
    ResultScreensBuilt built;
    LinkRecorder* links = nullptr;
    std::vector<std::string> log;
    std::vector<std::string> loaded;
};

TEST_F(ScreensTest, EveryScreenStartsHiddenAndTheLinksReachThem) {
    StartMatch(test::MakeLevel(ShootingGameMode::Bullet));
    ASSERT_TRUE(built.complete && built.lose && built.pause);
    EXPECT_FALSE(built.complete->gameObject()->activeSelf());
    EXPECT_FALSE(built.lose->gameObject()->activeSelf());
    EXPECT_FALSE(built.pause->gameObject()->activeSelf());
    EXPECT_EQ(engine_->time().timeScale(), 1) << "building the pause screen must not freeze anything";

    // From here on the screens are reached through their links and not through `built`, which
    // shows that building them also registered them.
    ASSERT_NE(ResultScreenLink::current(), nullptr);
    ResultScreenLink::current()->ShowLevelLose();
    EXPECT_TRUE(built.lose->gameObject()->activeSelf());
    // activeInHierarchy also needs the parents to be on, so this proves the player would see the
    // panel, not just that its own switch is set.
    EXPECT_TRUE(built.lose->gameOverUI->activeInHierarchy());
    EXPECT_EQ(audio().playCount("lose"), 1u);
    ResultScreenLink::current()->ShowLevelComplete();
    EXPECT_TRUE(built.complete->gameObject()->activeSelf());
    EXPECT_EQ(audio().playCount("win"), 1u);

    ASSERT_NE(PauseScreenLink::current(), nullptr);
    EXPECT_FALSE(PauseScreenLink::current()->isShowing());
    PauseScreenLink::current()->Show();
    EXPECT_TRUE(PauseScreenLink::current()->isShowing());
}

TEST_F(ScreensTest, TheStarsLitAndPoppedAreTheStarsOfTheMatch) {
    for (int starLevel = 0; starLevel <= 3; ++starLevel) {
        SCOPED_TRACE(starLevel);
        // A fresh engine per row, so the star_pop count starts from zero each time.
        TearDown();
        SetUp();
        GameController* gc = StartMatch(test::MakeLevel(ShootingGameMode::Bullet));
        UI_LevelCompleteUI* ui = built.complete;
        std::array<std::shared_ptr<Sprite>, 3> icons{};
        // The three icons share a name and have no texture; they are told apart by which object
        // they are.
        for (auto& icon : icons) icon = std::make_shared<Sprite>("stars", nullptr, Rect{0, 0, 1, 1});
        ui->starLevelIcon = icons;
        gc->gamingData()->starLevel = starLevel;
        ui->Show();
        EXPECT_EQ(ui->litStars(), 0) << "the stars pop in one after another, not at once";
        // Waits long enough for three stars even when fewer were earned, so a star too many would
        // be caught.
        Seconds(UI_LevelCompleteUI::kStarInterval * 3 + 0.5f);
        EXPECT_EQ(ui->litStars(), starLevel);
        EXPECT_EQ(audio().playCount("star_pop"), static_cast<std::size_t>(starLevel));
        // The icon for n stars sits at index n - 1, and without stars the image keeps no sprite at
        // all.
        const auto& shown = ui->starLevelImage->sprite();
        if (starLevel == 0)
            EXPECT_EQ(shown, nullptr);
        else
            EXPECT_EQ(shown, icons[static_cast<std::size_t>(starLevel - 1)]);
    }
}

TEST_F(ScreensTest, ScoreIsAgainstTheThreeStarScoreAndTheCoinsCountUpToTheProfile) {
    // The three numbers are the scores for one, two and three stars. 75 points earn two, yet the
    // score is shown against the last, 90.
    GameController* gc = StartMatch(test::MakeLevel(ShootingGameMode::Bullet, {30, 60, 90}));
    // The 1200 already contain the match's bonus of 200, so the display has to start at 1000 and
    // climb to 1200 without changing the profile.
    profile().gold(1200);
    gc->gamingData()->gameScore = 75;
    gc->gamingData()->bounsGold = 200;
    built.complete->Show();
    EXPECT_EQ(TextOf(built.complete->scoreText), "75/90");
    // Allows for a short lead-in before the count and then stops about halfway through it, where
    // the number must lie strictly between its two ends.
    Seconds(0.6f + UI_LevelCompleteUI::kCoinCountSeconds / 2);
    const int halfway = std::stoi(TextOf(built.complete->TotalgoldText));
    EXPECT_GT(halfway, 1000);
    EXPECT_LT(halfway, 1200);
    Seconds(UI_LevelCompleteUI::kCoinCountSeconds);
    EXPECT_EQ(TextOf(built.complete->TotalgoldText), "1200");
    EXPECT_EQ(profile().gold(), 1200) << "the count-up only shows coins already paid";
    EXPECT_GE(audio().playCount("coin"), 1u) << "the flying coins land with their sound";
    // Exactly one score is reported for one showing of the screen.
    EXPECT_EQ(links->scores, std::vector<int>{75});
}

TEST_F(ScreensTest, NextIsOfferedOnlyForAnOpenNextLevel) {
    struct Case {
        const char* what;
        int played;  // index within the chapter of three
        bool unlockNext;
        bool offered;
    };
    const Case cases[] = {
        {"next level open", 0, true, true},
        {"next level still locked", 0, false, false},
        {"last level of the last chapter", 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The manager and the chapter belong to the test object and are not cleared by TearDown(),
        // so the previous row's levels have to be removed by hand.
        manager.m_groups.clear();
        chapter.clear();
        MakeChapter(3);
        // The bound matters for the last row: a chapter of three has no index 3 to unlock.
        if (c.unlockNext && c.played + 1 < 3) chapter[static_cast<std::size_t>(c.played + 1)]->m_isUnlock = true;
        StartMatch(chapter[static_cast<std::size_t>(c.played)]);
        // Set after the match has started, as leftovers that choosing the next level must clear,
        // or the new level would be played as a battle.
        GameController::Is2playerBattle = true;  // left over from an earlier battle
        GameController::IsonlinebotBattle = true;
        UI_LevelCompleteUI* ui = built.complete;
        ui->Show();
        GUI_Button* next = ui->nextButton.get();
        ASSERT_NE(next, nullptr);
        EXPECT_TRUE(next->gameObject()->activeSelf());
        // A next level that cannot be played greys the button but leaves it in view.
        EXPECT_EQ(next->isGray(), !c.offered);

        // Makes the button usable again, so the click reaches the handler and its own check is
        // tested, not just the grey state. For a level that may not be played the handler must
        // switch the button off once more and keep the selection.
        next->interactable(true);
        next->CancelGrayShader();
        ui->nextButton_OnClick();
        if (c.offered) {
            EXPECT_EQ(GameController::selectedLevel, chapter[static_cast<std::size_t>(c.played + 1)]);
            EXPECT_EQ(links->info, GameController::selectedLevel) << "the level info shows the next level";
            EXPECT_FALSE(GameController::Is2playerBattle);
            EXPECT_FALSE(GameController::IsonlinebotBattle);
        } else {
            EXPECT_FALSE(next->interactable());
            EXPECT_EQ(GameController::selectedLevel, chapter[static_cast<std::size_t>(c.played)]);
            EXPECT_EQ(links->info, nullptr);
        }
    }
}

TEST_F(ScreensTest, RatingPromptCountsDownCompletionsPastTheFirstOfAGroup) {
    struct Case {
        const char* what;
        int levelInGroup;
        int rateDisplay;  // -100: not stored
        int rate;
        int storedAfter;  // -100: still not stored
        int prompts;
    };
    // The count starts at 3 when nothing is stored, so the first counted completion leaves 2. At
    // zero an unanswered prompt is shown and the count stays at zero, while a stored answer, 1 for
    // rated or 2 for declined, lets it run on to -1 without asking. The first level of a group
    // touches nothing.
    const Case cases[] = {
        {"first level of a group never counts", 0, -100, 0, -100, 0},
        {"defaults count down", 1, -100, 0, 2, 0},
        {"count reached zero: ask", 3, 0, 0, 0, 1},
        {"already rated: keep counting, never ask", 1, 0, 1, -1, 0},
        {"declined for good: never ask", 1, 0, 2, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        auto level = test::MakeLevel(ShootingGameMode::Bullet);
        level->m_levelInGroupID = c.levelInGroup;
        PreferenceStore& prefs = engine_->prefs();
        // -100 marks a key that is left out, which is not the same as a stored zero: a missing key
        // takes the default.
        if (c.rateDisplay != -100) prefs.SetInt(UI_LevelCompleteUI::kRateDisplayKey, c.rateDisplay);
        if (c.rate) prefs.SetInt(UI_LevelCompleteUI::kRateKey, c.rate);
        StartMatch(level);
        // The latest registration is the one in use, and StartMatch() has just built the match's
        // own prompt, so this has to come after it.
        RatePanelLink::Register(links, links);  // count the prompts instead of showing one
        built.complete->Show();
        // The total follows from the level's place: index 3 in the first group means four levels
        // done.
        EXPECT_EQ(profile().TotalLvlComplete(), c.levelInGroup + 1);
        if (c.storedAfter == -100)
            EXPECT_FALSE(prefs.HasKey(UI_LevelCompleteUI::kRateDisplayKey));
        else
            EXPECT_EQ(prefs.GetInt(UI_LevelCompleteUI::kRateDisplayKey), c.storedAfter);
        EXPECT_EQ(links->rates, c.prompts);
    }
}

TEST_F(ScreensTest, WithTheDefaultsThePromptFirstShowsAtTheFourthCountedCompletion) {
    auto level = test::MakeLevel(ShootingGameMode::Bullet);
    level->m_levelInGroupID = 1;
    StartMatch(level);
    RatePanelLink::Register(links, links);  // count the prompts instead of showing one
    std::vector<int> prompts;
    // The count runs 3, 2, 1, 0 over the first three completions. The fourth finds zero and asks,
    // and since nobody answers here it stays at zero and the fifth asks again.
    for (int completion = 1; completion <= 5; ++completion) {
        built.complete->Show();
        prompts.push_back(links->rates);
    }
    EXPECT_EQ(prompts, (std::vector<int>{0, 0, 0, 1, 2})) << "and at every one after until answered";
}

TEST_F(ScreensTest, TheMatchsOwnRatePromptOpensWhenItIsTime) {
    auto level = test::MakeLevel(ShootingGameMode::Bullet);
    level->m_levelInGroupID = 3;
    // A stored zero makes the prompt due at once, so a single completion is enough.
    engine_->prefs().SetInt(UI_LevelCompleteUI::kRateDisplayKey, 0);
    StartMatch(level);
    // Searches inactive objects too, since the prompt is hidden until it is needed.
    UI_RateUs* prompt = engine_->world().FindObjectOfType<UI_RateUs>(true);
    ASSERT_NE(prompt, nullptr);
    EXPECT_FALSE(prompt->gameObject()->activeInHierarchy());
    built.complete->Show();
    EXPECT_TRUE(prompt->gameObject()->activeInHierarchy());
    // Declining stores 2, the value for which the result screen never asks again, and closes the
    // prompt.
    prompt->Ratenever();
    EXPECT_EQ(engine_->prefs().GetInt(UI_RateUs::kRateKey), 2);
    EXPECT_FALSE(prompt->gameObject()->activeInHierarchy());
}

TEST_F(ScreensTest, MenuAndRestartLoadTheMenuAndTheSameLevelAgain) {
    auto level = test::MakeLevel(ShootingGameMode::Bullet);
    GameController* gc = StartMatch(level);
    (void)gc;
    built.complete->restartButton_OnClick();
    Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Scene01"}) << "a level without a scene plays on the default range";
    EXPECT_EQ(GameController::selectedLevel, level);
    EXPECT_EQ(links->adverts, 1);

    loaded.clear();
    // A match is built again for each button, because the scene load before it has cleared the old
    // screens away. The recorder is still there, as its object is kept across loads.
    StartMatch(level);
    // Set after the match has started, so the scene name must be read when restart is pressed.
    level->m_sceneName = "Scene02";
    built.lose->Show();
    // Raised on the button and not called as a method, so the test also covers the wiring between
    // the button and its action.
    built.lose->restartButton->onClick.Raise();
    Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Scene02"}) << "the lose screen's restart is the complete screen's";

    loaded.clear();
    StartMatch(level);
    built.lose->Show();
    built.lose->mainButton->onClick.Raise();
    Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Level"});
}

TEST_F(ScreensTest, ATwoPlayerRematchIsSetUpAfresh) {
    StartMatch(test::MakeLevel(ShootingGameMode::Battle));
    GameController::Is2playerBattle = true;
    GameController::IsonlinebotBattle = true;
    UI_LevelCompleteUI* ui = built.complete;
    // Fills every slot the rematch may draw from, so any pick has both a level and a scene. The
    // scene names alternate, and both are registered.
    for (int i = 0; i < UI_LevelCompleteUI::kRematchChoices; ++i) {
        ui->gamelevels[static_cast<std::size_t>(i)] = test::MakeLevel(ShootingGameMode::Battle);
        ui->levels[static_cast<std::size_t>(i)] = i % 2 ? "Scene02" : "Scene03";
    }
    ui->restartButton_OnClick();
    ASSERT_NE(GameController::mPlayer, nullptr);
    ASSERT_NE(GameController::oPlayer, nullptr);
    EXPECT_EQ(GameController::mPlayer->playerName, "PLAYER-1");
    EXPECT_EQ(GameController::oPlayer->playerName, "PLAYER-2");
    EXPECT_NE(GameController::oPlayer->playerIcon, nullptr);
    // The pick is random, so the test asks only that the level is one of the choices; the loaded
    // scene is likewise accepted if it is either name.
    EXPECT_NE(std::find(ui->gamelevels.begin(), ui->gamelevels.end(), GameController::selectedLevel),
              ui->gamelevels.end());
    EXPECT_TRUE(GameController::Is2playerBattle);
    // The rematch is still between two people on one device, so that flag stays up while the
    // leftover bot flag must go.
    EXPECT_FALSE(GameController::IsonlinebotBattle);
    Frame();
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_TRUE(loaded[0] == "Scene02" || loaded[0] == "Scene03") << loaded[0];
}

TEST(BattleReward, PaysByBattleKindAndOutcome) {
    using O = UI_Game_BattleCompleteUI::Outcome;
    struct Case {
        ShootingGameMode mode;
        bool bot, twoPlayer;
        O outcome;
        int coins;
    };
    // A win in a plain battle pays 500, and against a bot or online it pays double, 1000. A draw
    // pays half of the win and a loss nothing. Two players on one device earn nothing whatever the
    // outcome.
    const Case cases[] = {
        {ShootingGameMode::Battle, false, false, O::Win, 500},
        {ShootingGameMode::Battle, false, false, O::Draw, 250},
        {ShootingGameMode::Battle, true, false, O::Win, 1000},
        {ShootingGameMode::Battle, true, false, O::Draw, 500},
        {ShootingGameMode::OnlineBattle, false, false, O::Win, 1000},
        {ShootingGameMode::OnlineBattle, false, false, O::Draw, 500},
        {ShootingGameMode::OnlineBattle, false, false, O::Loss, 0},
        {ShootingGameMode::Battle, true, false, O::Loss, 0},
        {ShootingGameMode::Battle, false, true, O::Win, 0},
        {ShootingGameMode::Battle, false, true, O::Draw, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.mode) << " bot " << c.bot << " two " << c.twoPlayer
                                          << " outcome " << static_cast<int>(c.outcome));
        EXPECT_EQ(UI_Game_BattleCompleteUI::Reward(c.mode, c.bot, c.twoPlayer, c.outcome), c.coins);
    }
}

TEST_F(ScreensTest, TheBattlePanelShowsTheVerdictAndPaysOnce) {
    // Each row gives the rounds won by either side. Both may win the same round, as the third one
    // in the draw, so the scores can add up to more than three.
    struct Case {
        const char* what;
        ShootingGameMode mode;
        bool twoPlayer;
        std::array<bool, 3> mine, theirs;
        const char* title;
        const char* score;
        int coins;
        bool counted;  // the profile's battle counters move
        bool won;
    };
    const Case cases[] = {
        {"online win", ShootingGameMode::OnlineBattle, false, {true, true, false}, {false, false, true}, "YOU WIN!",
         "2:1", 1000, true, true},
        {"online draw", ShootingGameMode::OnlineBattle, false, {true, false, true}, {false, true, true}, "MATCH DRAW!",
         "2:2", 500, true, false},
        {"online loss", ShootingGameMode::OnlineBattle, false, {false, false, true}, {true, true, false}, "YOU LOSE!",
         "1:2", 0, true, false},
        {"two players, the second wins", ShootingGameMode::Battle, true, {false, false, false}, {true, true, true},
         "PLAYER-2 WIN!", "0:3", 0, false, false},
        {"two players, the first wins", ShootingGameMode::Battle, true, {true, false, false}, {false, false, false},
         "PLAYER-1 WIN!", "1:0", 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        // The players and their round results exist before the match starts, and the panel works
        // out title and score from them.
        GameController::mPlayer = std::make_shared<ShootingPlayer>();
        GameController::oPlayer = std::make_shared<ShootingPlayer>();
        GameController::mPlayer->playerName = "PLAYER-1";
        GameController::oPlayer->playerName = "PLAYER-2";
        for (int r = 0; r < 3; ++r) {
            if (c.mine[static_cast<std::size_t>(r)]) GameController::mPlayer->SetRoundWin(r);
            if (c.theirs[static_cast<std::size_t>(r)]) GameController::oPlayer->SetRoundWin(r);
        }
        GameController::Is2playerBattle = c.twoPlayer;
        // Raised in every row, so each also shows that it is cleared afterwards, and the online
        // rows show that it does not change their pay.
        GameController::IsonlinebotBattle = true;
        StartMatch(test::MakeLevel(c.mode));
        profile().gold(100);
        built.complete->Show();
        // The complete screen holds two battle panels, one for two people on one device and one
        // for the other battles; only the fitting one should open.
        UI_Game_BattleCompleteUI* panel = c.twoPlayer ? built.complete->twoplayerResult.get()
                                                      : built.complete->battleResult.get();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->gameObject()->activeInHierarchy());
        EXPECT_FALSE(built.complete->gameLevelUI->activeSelf());
        EXPECT_FALSE(built.complete->nextButton->gameObject()->activeSelf());
        // A rematch is offered only on one device.
        EXPECT_EQ(built.complete->restartButton->gameObject()->activeSelf(), c.twoPlayer);
        EXPECT_EQ(TextOf(panel->titleText), c.title);
        EXPECT_EQ(TextOf(panel->scoreText), c.score);
        // The coins are in the profile as soon as the screen is shown. The counting text that
        // follows is display alone, and the same sum is checked again once it is over.
        EXPECT_EQ(profile().gold(), 100 + c.coins);
        EXPECT_EQ(profile().TotalbattlePlayed(), c.counted ? 1 : 0);
        EXPECT_EQ(profile().TotalbattleComplete(), c.won ? 1 : 0);
        EXPECT_FALSE(GameController::IsonlinebotBattle) << "a finished battle clears the bot flag";
        int lit = 0;
        // Counts the trophies that carry the lit picture, which must match the number of rounds
        // won and not their positions.
        for (const auto& t : panel->mPlayerUI.trophies) lit += t->sprite() == panel->trophyOn;
        EXPECT_EQ(lit, std::count(c.mine.begin(), c.mine.end(), true));

        Seconds(UI_Game_BattleCompleteUI::kCountSeconds / 2);
        if (c.coins > 0) {
            // Drops the leading "+" before reading the number.
            const int shown = std::stoi(TextOf(panel->BonusText).substr(1));
            EXPECT_GT(shown, 0);
            EXPECT_LT(shown, c.coins);
        }
        Seconds(UI_Game_BattleCompleteUI::kAdvertDelay);
        if (c.coins > 0) EXPECT_EQ(TextOf(panel->BonusText), "+" + std::to_string(c.coins));
        EXPECT_EQ(profile().gold(), 100 + c.coins) << "counting up pays nothing more";
        // By now the advert's delay has passed, and waiting through it must have brought exactly
        // one.
        EXPECT_EQ(links->adverts, 1) << "one advert, after its delay";
        // The room is left once in every kind of battle. No room is set on the recorder here, so
        // the entry is the bare word.
        EXPECT_EQ(log, std::vector<std::string>{"leave"});
    }
}

TEST_F(ScreensTest, TheDisconnectNoteShowsOnceOnly) {
    GameController::mPlayer = std::make_shared<ShootingPlayer>();
    GameController::oPlayer = std::make_shared<ShootingPlayer>();
    StartMatch(test::MakeLevel(ShootingGameMode::OnlineBattle));
    links->disconnected = true;
    UI_Game_BattleCompleteUI* panel = built.complete->battleResult.get();
    built.complete->Show();
    EXPECT_TRUE(panel->DisconnectText->gameObject()->activeSelf());
    // The first showing clears the disconnect flag through the link, so the second must hide the
    // note again and not leave it on from before.
    built.complete->Show();
    EXPECT_FALSE(panel->DisconnectText->gameObject()->activeSelf());
}

TEST_F(ScreensTest, PauseFreezesTheClockAfterATenthOfASecondAndResumesAtOnce) {
    StartMatch(test::MakeLevel(ShootingGameMode::Bullet));
    UI_PauseUI* pause = built.pause;
    pause->Show();
    EXPECT_EQ(engine_->time().timeScale(), 1);
    // Two frames are 0.0625 s, under the tenth of a second; two more make 0.125 s and the clock
    // stops.
    Frame(2);  // 1/16 s
    EXPECT_EQ(engine_->time().timeScale(), 1);
    Frame(2);
    EXPECT_EQ(engine_->time().timeScale(), 0);
    const float frozenAt = engine_->time().time();
    // Frames still run while the time scale is 0, but scaled time must not move with them.
    Frame(10);
    EXPECT_EQ(engine_->time().time(), frozenAt);
    pause->restartButton->onClick.Raise();
    // Checked without a tick in between: resuming must not wait on a clock that is standing still.
    EXPECT_EQ(engine_->time().timeScale(), 1);
    EXPECT_FALSE(pause->isShowing());
}

TEST_F(ScreensTest, HidingThePauseScreenBeforeTheFreezeCancelsIt) {
    StartMatch(test::MakeLevel(ShootingGameMode::Bullet));
    UI_PauseUI* pause = built.pause;
    pause->Show();
    // One frame is about 0.03 s, so the freeze is still pending when the screen is hidden.
    Frame();
    pause->Hide();
    Seconds(1);
    EXPECT_EQ(engine_->time().timeScale(), 1) << "no pause screen is left to resume from";

    // Opening again restarts the wait from zero rather than firing the old one early.
    pause->Show();
    Frame(2);
    pause->Hide();
    pause->Show();
    // Four frames, or 0.125 s, have passed since the first Show(), but only two since the last. If
    // the cancelled wait had lived on, the clock would have stopped by now.
    Frame(2);
    EXPECT_EQ(engine_->time().timeScale(), 1);
    Frame(2);
    EXPECT_EQ(engine_->time().timeScale(), 0);
}

TEST_F(ScreensTest, TheSwitchesFlipTheAudioManagersSettingsAndShowThem) {
    StartMatch(test::MakeLevel(ShootingGameMode::Bullet));
    UI_PauseUI* pause = built.pause;
    // The settings are static, so the test states its own starting point instead of relying on
    // what an earlier test left.
    Zarn_AudioManager::soundOff(false);
    Zarn_AudioManager::musiceOff(false);
    pause->Show();
    // In both picture pairs index 1 is the face for "on" and index 0 the one for "off".
    EXPECT_EQ(pause->soundFace->sprite(), pause->sound[1]);
    EXPECT_EQ(pause->musicFace->sprite(), pause->music[1]);

    pause->soundButton()->onClick.Raise();
    EXPECT_TRUE(Zarn_AudioManager::soundOff());
    EXPECT_FALSE(Zarn_AudioManager::musiceOff());
    EXPECT_EQ(pause->soundFace->sprite(), pause->sound[0]);
    // The switches are independent: turning the sound off must leave the music's setting and its
    // picture as they were.
    EXPECT_EQ(pause->musicFace->sprite(), pause->music[1]);

    pause->musicButton()->onClick.Raise();
    EXPECT_TRUE(Zarn_AudioManager::musiceOff());
    EXPECT_EQ(pause->musicFace->sprite(), pause->music[0]);
    // The settings are written out as the text "True", and the check reads the preferences
    // directly to see that a switch flipped here reaches them.
    Zarn_AudioManager::inter()->Save();
    EXPECT_EQ(engine_->prefs().GetString(Zarn_AudioManager::soundSaveID), "True");
    EXPECT_EQ(engine_->prefs().GetString(Zarn_AudioManager::musiceSaveID), "True");

    pause->soundButton()->onClick.Raise();
    EXPECT_FALSE(Zarn_AudioManager::soundOff());
    EXPECT_EQ(pause->soundFace->sprite(), pause->sound[1]);
    // The hook is tested for being set before it is called, as calling an empty one would fail. It
    // lets the audio manager know that a pause screen is there.
    EXPECT_TRUE(Zarn_AudioManager::isPauseScreenRegistered && Zarn_AudioManager::isPauseScreenRegistered());
}

TEST_F(ScreensTest, LeavingAnOnlineBattleTellsTheOpponentBeforeLeavingTheRoom) {
    GameObject* roomGo = GameObject::Create("Room");
    auto* room = roomGo->AddComponent<FakeRoom>();
    // Makes the recorder note how many events the room had sent when it was left. Leaving before
    // telling the opponent would read "leave after 0 events".
    links->room = room;
    StartMatch(test::MakeLevel(ShootingGameMode::OnlineBattle));
    UI_PauseUI* pause = built.pause;
    pause->Show();
    // Four frames pass the tenth of a second, so the button is pressed while the clock is frozen,
    // as it is for a player.
    Frame(4);
    ASSERT_EQ(engine_->time().timeScale(), 0);
    pause->mainButton->onClick.Raise();
    ASSERT_EQ(room->events.size(), 1u);
    EXPECT_EQ(room->events[0].first, NetEventCode::Iquite);
    EXPECT_EQ(room->events[0].second, "");
    EXPECT_EQ(log, std::vector<std::string>{"leave after 1 events"});
    // The time scale is static to the engine and not to the scene, so it must be back at 1 before
    // the menu loads or the menu would stand still.
    EXPECT_EQ(engine_->time().timeScale(), 1);
    EXPECT_EQ(links->adverts, 1);
    Frame();
    EXPECT_EQ(loaded, std::vector<std::string>{"Level"}) << "build number 1 is the menu";
}

}  // namespace
}  // namespace vantor
