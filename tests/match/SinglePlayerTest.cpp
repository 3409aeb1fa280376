// Single-player levels through the controller: how they end, what they pay and what they save.
#include <gtest/gtest.h>

#include "MatchTestSupport.h"
#include "targets/GameLevelManager.h"

namespace vantor::test {
namespace {

using Status = GameController::GameStatus;

class SinglePlayer : public MatchTest {};

TEST_F(SinglePlayer, StartsOnTheFirstFrameWithOneWind) {
    auto level = MakeLevel(ShootingGameMode::Bullet);
    level->m_haveWind = true;
    GameController::selectedLevel = level;
    GameObject* go = GameObject::Create("GameController");
    // The object stays inactive while the template and the subscribers are put in place; otherwise
    // the controller could start up before anyone listens and the first status change or wind
    // would be missed.
    go->SetActive(false);
    auto* gc = go->AddComponent<GameController>();
    gc->playerController = ShooterTemplate();
    std::vector<Status> statuses;
    int winds = 0;
    gc->onGameStatusChange.Subscribe([&](Status s) { statuses.push_back(s); });
    gc->onWindUpdate.Subscribe([&](Vector3, float) { ++winds; });
    go->SetActive(true);
    // Activation alone does not start the match: the status is still Wait until the first frame
    // has run.
    EXPECT_EQ(gc->gameStatus, Status::Wait);
    engine().Tick(kFrame);
    EXPECT_EQ(statuses, std::vector<Status>{Status::Gaming});
    EXPECT_EQ(winds, 1);
    EXPECT_FLOAT_EQ(gc->gamingData()->gamingStartTime, engine().time().time());
    Frame(5);
    // Five more frames must not announce Gaming again, so the list still holds the single change
    // of the first frame.
    EXPECT_EQ(statuses.size(), 1u);
}

// Bullet mode, 10 bullets, 30/60/90 stars: each row plays its shots in order.
TEST_F(SinglePlayer, BulletModeEndsByScoreOrByBullets) {
    // The scores sit on the star limits: nine 3s and a 2 make 29, ten 3s make 30, ten 6s make 60,
    // and 30 + 30 + 10 + 20 makes 90 with six bullets unused.
    const struct Case {
        const char* why;
        std::vector<int> shots;
        Status status;
        int stars, coins, shotsTaken;
        int gold, silver, bronze;
    } cases[] = {
        {"ten shots short of one star", {3, 3, 3, 3, 3, 3, 3, 3, 3, 2}, Status::LevelLose, 0, 0, 10, 0, 0, 0},
        {"ten shots at exactly one star", {3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, Status::LevelComplete, 1, 100, 10, 0, 0, 1},
        {"ten shots at exactly two stars", {6, 6, 6, 6, 6, 6, 6, 6, 6, 6}, Status::LevelComplete, 2, 200, 10, 0, 1, 0},
        {"three stars on the fourth shot", {30, 30, 10, 20}, Status::LevelComplete, 3, 300, 4, 1, 0, 0},
        {"misses count as bullets", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Status::LevelLose, 0, 0, 10, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The medal and hit totals below are compared with absolute values, so no row may inherit
        // those of the row before. The coins are compared with the amount read just after the
        // restart.
        Restart();
        const int coinsBefore = profile().gold();
        auto* gc = StartMatch(MakeLevel(ShootingGameMode::Bullet));
        std::size_t shot = 0;
        while (gc->gameStatus == Status::Gaming && shot < c.shots.size()) shooter()->Shoot(c.shots[shot++]);
        EXPECT_EQ(gc->gameStatus, c.status);
        // The loop stops as soon as the status leaves Gaming, so this catches a level that ends
        // too early as well as one that runs on after its third star.
        EXPECT_EQ(shot, static_cast<std::size_t>(c.shotsTaken));
        EXPECT_EQ(gc->gamingData()->starLevel, c.stars);
        EXPECT_EQ(gc->gamingData()->bounsGold, c.coins);
        EXPECT_EQ(profile().gold(), coinsBefore + c.coins);
        EXPECT_EQ(profile().TotalgoldComplete(), c.gold);
        EXPECT_EQ(profile().TotalsilverComplete(), c.silver);
        EXPECT_EQ(profile().TotalbronzeComplete(), c.bronze);
        EXPECT_FALSE(shooter()->enabled()) << "the shooter is stopped when the level ends";
        int hits = 0;
        // A ring of 0 is a miss: it uses up a bullet but is no hit, so the row of ten misses
        // expects 0 hits.
        for (std::size_t i = 0; i < shot; ++i) hits += c.shots[i] > 0;
        EXPECT_EQ(profile().TotalhitsComplete(), hits);
    }
}

TEST_F(SinglePlayer, CompletingSavesStarsBestScoreAndTheNextUnlock) {
    GameLevelManager manager;
    manager.AddGroup();
    GameLevelGroup* group = manager.GetGroup(0);
    // Three levels in one group, with only the first unlocked. The group and level numbers end up
    // in the preference keys, so level 1 saves under GroupID0LevelID1 and its unlock goes to
    // GroupID0LevelID2.
    for (int i = 0; i < 3; ++i) {
        auto level = MakeLevel(ShootingGameMode::Bullet, {30, 60, 90}, 4);
        level->m_levelManager = &manager;
        level->m_levelInGroupID = i;
        level->m_levelID = i;
        level->m_isUnlock = i == 0;
        group->AddLevel(level);
    }
    auto third = group->GetLevel(2);
    auto second = group->GetLevel(1);
    engine().prefs().SetInt("StarCount:GroupID0LevelID1", 2);  // already two stars here

    const int coins = profile().gold();
    auto* gc = StartMatch(second);
    // Four shots use up the four bullets at 60 points, so the level ends on its bullets, short of
    // the 90 that would end it by score.
    for (int ring : {10, 20, 20, 10}) shooter()->Shoot(ring);  // 60: two stars again
    EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
    EXPECT_EQ(gc->gamingData()->starLevel, 2);
    // Equal stars add nothing to the silver total, although the 200 coins for two stars are still
    // paid.
    EXPECT_EQ(profile().TotalsilverComplete(), 0) << "the level was already stored at two stars";
    EXPECT_EQ(profile().gold(), coins + 200);
    // Only the star count was stored beforehand, with no best score, so 60 is a new best.
    EXPECT_TRUE(gc->gamingData()->isNewBestScore);
    EXPECT_EQ(engine().prefs().GetInt("LevelBestScore:GroupID0LevelID1"), 60);
    EXPECT_EQ(engine().prefs().GetInt("StarCount:GroupID0LevelID1"), 2);
    EXPECT_EQ(engine().prefs().GetString("LevelUnlock:GroupID0LevelID2"), "True");
    // The third level was created locked; a load after the second level's completion has to leave
    // it unlocked.
    third->LoadData();
    EXPECT_TRUE(third->isUnlock());
}

TEST_F(SinglePlayer, ALowerReplayKeepsTheStoredStarsButCountsItsResult) {
    auto level = MakeLevel(ShootingGameMode::Bullet, {30, 60, 90}, 3);
    engine().prefs().SetInt("StarCount:GroupID0LevelID0", 2);
    engine().prefs().SetInt("LevelBestScore:GroupID0LevelID0", 70);
    auto* gc = StartMatch(level);
    // 30 points earn one star, below the two stored, and stay under the best score of 70. The
    // saved values must not go down, but the bronze total still rises because the result differs
    // from the stored stars.
    for (int ring : {10, 10, 10}) shooter()->Shoot(ring);
    EXPECT_EQ(gc->gamingData()->starLevel, 1);
    EXPECT_EQ(profile().TotalbronzeComplete(), 1);
    EXPECT_FALSE(gc->gamingData()->isNewBestScore);
    EXPECT_EQ(engine().prefs().GetInt("StarCount:GroupID0LevelID0"), 2);
    EXPECT_EQ(engine().prefs().GetInt("LevelBestScore:GroupID0LevelID0"), 70);
}

TEST_F(SinglePlayer, AMatchEndsOnceAndPaysOnce) {
    auto* gc = StartMatch(MakeLevel(ShootingGameMode::Bullet, {30, 60, 90}, 1));
    int endings = 0;
    // Subscribed once the match is already running, so the change to Gaming is not counted and the
    // single count expected below is the ending.
    gc->onGameStatusChange.Subscribe([&](Status) { ++endings; });
    const int coins = profile().gold();
    // One shot of 90 meets both end conditions at once: it reaches three stars and it is the last
    // bullet. The level must still end and pay a single time.
    shooter()->Shoot(90);
    ASSERT_EQ(gc->gameStatus, Status::LevelComplete);
    // Neither a repeated ending, a contrary one nor a new round may change a finished match; a
    // second payment would show as 600 coins instead of 300.
    gc->SetStatus(Status::LevelComplete);
    gc->SetStatus(Status::LevelLose);
    gc->NextRound();
    EXPECT_EQ(gc->gameStatus, Status::LevelComplete);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(profile().gold(), coins + 300);
    EXPECT_EQ(profile().TotalgoldComplete(), 1);
}

TEST_F(SinglePlayer, TimeModeCompletesOnlyAtThreeStarsAndLosesOnTheClock) {
    auto level = MakeLevel(ShootingGameMode::TimeGame);
    level->m_timeLimit = 30;
    auto* gc = StartMatch(level);
    // 89 points are worth two stars, which would complete a bullet level at its last bullet, but
    // here the level goes on until 90 or the end of the time.
    for (int ring : {30, 30, 29}) shooter()->Shoot(ring);  // 89, one short
    EXPECT_EQ(gc->gameStatus, Status::Gaming);
    // A frame lasts 1/32 s, which a binary float holds exactly, so 959 frames are 29.96875 s and
    // one more lands on the limit without rounding error.
    Frame(30 * 32 - 1);  // 29.97 s played
    EXPECT_EQ(gc->gameStatus, Status::Gaming);
    Frame();  // 30.0 s
    EXPECT_EQ(gc->gameStatus, Status::LevelLose);
    EXPECT_EQ(gc->gamingData()->bounsGold, 0);
    EXPECT_TRUE(shooter()->enabled()) << "the clock's loss leaves the shooter alone";
}

TEST_F(SinglePlayer, TimeModeLossWaitsForTheShotInTheAir) {
    // After a first shot of 30, a ring of 0 leaves 30 points and the clock's loss stands, while a
    // ring of 60 makes 90 and three stars.
    for (const int ring : {0, 60}) {
        SCOPED_TRACE(ring);
        Restart();
        auto level = MakeLevel(ShootingGameMode::TimeGame);
        level->m_timeLimit = 2;
        auto* gc = StartMatch(level);
        shooter()->Shoot(30);
        // A shot begun and not ended counts as in the air. The three seconds that follow pass the
        // two-second limit, yet the loss has to wait for EndShot.
        shooter()->BeginShot();
        Frame(3 * 32);  // the time is up while the bullet flies
        EXPECT_EQ(gc->gameStatus, Status::Gaming);
        FireData data;
        data.ring = ring;
        shooter()->EndShot(data);
        Frame();
        // The shot that ended may complete the level first; otherwise the clock's loss follows.
        EXPECT_EQ(gc->gameStatus, ring == 60 ? Status::LevelComplete : Status::LevelLose);
        EXPECT_EQ(gc->gamingData()->gameScore, 30 + ring);
    }
}

TEST_F(SinglePlayer, ASceneWithoutALevelStaysIdle) {
    auto* gc = StartMatch(nullptr);
    Frame(3);
    EXPECT_EQ(gc->gamingData(), nullptr);
    EXPECT_EQ(gc->gameStatus, Status::Wait);
    // Calls from a stray shooter or screen do nothing.
    gc->NextRound();
    // There is no gaming data to work on, so each of these calls has to return without a crash and
    // without leaving Wait.
    gc->Fired(FireData{});
    gc->SetStatus(Status::LevelComplete);
    gc->TimeOut();
    gc->UpdateWind();
    EXPECT_EQ(gc->gameStatus, Status::Wait);
}

TEST_F(SinglePlayer, ShotsFiredAreCountedFromTheShootersEvent) {
    auto* gc = StartMatch(MakeLevel(ShootingGameMode::Bullet));
    // One hit and one miss: both count as bullets fired and as rounds, while the score rises by
    // the hit's 1 alone.
    shooter()->Shoot(1);
    shooter()->Shoot(0);
    EXPECT_EQ(gc->gamingData()->fireCount, 2);
    EXPECT_EQ(gc->gamingData()->roundCount, 2);
    EXPECT_EQ(gc->gamingData()->gameScore, 1);
}

}  // namespace
}  // namespace vantor::test
